/*
 * Keeps a test's thread and the program's thread in step, so that input and tasks are handed over
 * while the program stands still. The terminal calls Hook when it finds no input; Hook runs queued
 * tasks, lets the program make its settling passes and then parks. Input and task calls go through
 * Wake, which unparks the program and blocks until it parks again or has finished. The flags and
 * the task queue are shared under m_.
 */
#include "tests/support/ui_harness.h"

#include "platform/ui/desktop.h"

namespace {
constexpr int SettlePasses = 2;
}

UiHarness::UiHarness(int width, int height) : term_(width, height) {
    TView::GetCommands(savedCommands_);
    term_.SetWhenEmpty([this](HeadlessTerminal& t) { Hook(t); });
}

UiHarness::~UiHarness() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_);
            abort_ = true;
            parked_ = false;
        }
        cv_.notify_all();
        thread_.join();
    }
    // The application goes only after its thread has been joined. The command set, which TView
    // holds for whatever program runs, is restored last, so that changes made on the way down do
    // not reach the next harness.
    app_.reset();
    TView::SetCommands(savedCommands_);
    TView::CommandSetChanged = false;
}

void UiHarness::Start(std::function<std::unique_ptr<TProgram>(Terminal&)> make) {
    if (make)
        app_ = make(term_);
    else
        app_ = std::make_unique<TApplication>(term_, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(m_);
        settle_ = SettlePasses;
        parked_ = false;
    }
    thread_ = std::thread([this] {
        app_->Run();
        std::lock_guard<std::mutex> lock(m_);
        finished_ = true;
        // Counts as parked too, or a test waiting for the program would wait for ever once Run has
        // returned.
        parked_ = true;
        cv_.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return parked_; });
}

// Runs on the program's thread whenever it finds no input.
void UiHarness::Hook(HeadlessTerminal& t) {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        if (abort_) {
            lock.unlock();
            if (Application) Application->AbortAll();
            return;
        }
        if (!tasks_.empty()) {
            // The task leaves the queue and the lock is released before it runs: a task with a
            // modal loop comes back into Hook on this same thread, where a held m_ would block it
            // and a task still queued would start again.
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            ++running_;
            lock.unlock();
            task();
            lock.lock();
            --running_;
            settle_ = SettlePasses;
            cv_.notify_all();
            continue;
        }
        if (t.PendingEvents() > 0) return;
        // With settle_ at 2, two calls return for an empty pass each and the third parks.
        if (settle_ > 0) {
            --settle_;
            return;
        }
        parked_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !parked_; });
    }
}

void UiHarness::Wake(int settle) {
    std::unique_lock<std::mutex> lock(m_);
    // After Run has returned nobody would set parked_ again, and the wait below would not end.
    if (finished_) return;
    settle_ = settle;
    parked_ = false;
    cv_.notify_all();
    cv_.wait(lock, [this] { return parked_; });
}

void UiHarness::Exec(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(m_);
        tasks_.push_back(std::move(fn));
    }
    Wake(SettlePasses);
}

bool UiHarness::Call(std::function<void()> fn) {
    bool done = false;
    Exec([this, &done, fn = std::move(fn)] {
        fn();
        std::lock_guard<std::mutex> lock(m_);
        done = true;
    });
    std::lock_guard<std::mutex> lock(m_);
    return done;
}

void UiHarness::Input(std::function<void(HeadlessTerminal&)> push) {
    {
        std::lock_guard<std::mutex> lock(m_);
        push(term_);
    }
    Wake(SettlePasses);
}

void UiHarness::Key(uint16_t keyCode, uint8_t charCode, uint16_t shiftState) {
    Input([&](HeadlessTerminal& t) { t.PushKey(keyCode, charCode, shiftState); });
}

void UiHarness::Type(const std::string& cp437) {
    Input([&](HeadlessTerminal& t) { t.PushText(cp437); });
}

void UiHarness::Click(int x, int y, uint8_t buttons) {
    Input([&](HeadlessTerminal& t) { t.PushClick(x, y, buttons); });
}

void UiHarness::DoubleClick(int x, int y) {
    Input([&](HeadlessTerminal& t) { t.PushDoubleClick(x, y); });
}

void UiHarness::Drag(int x0, int y0, int x1, int y1) {
    // Pushed together, so the program parks only after the release.
    Input([&](HeadlessTerminal& t) {
        t.PushMouseDown(x0, y0);
        t.PushMouseMove(x1, y1);
        t.PushMouseUp(x1, y1);
    });
}

void UiHarness::Wheel(int x, int y, uint8_t direction) {
    Input([&](HeadlessTerminal& t) { t.PushWheel(x, y, direction); });
}

void UiHarness::Command(uint16_t command, void* info) {
    Exec([command, info] {
        TEvent e = TEvent::Command(command, info);
        Application->PutEvent(e);
    });
}

void UiHarness::IdlePasses(int n) {
    Wake(n);
}

bool UiHarness::Finished() {
    std::lock_guard<std::mutex> lock(m_);
    return finished_;
}
