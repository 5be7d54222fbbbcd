// Every skipped test says so on a line of its own, with its reason, in the
// form every other skipped test prints ("SKIPPED: NAME: REASON"): the whole
// suite is one CTest test, which would otherwise count a skip as a pass,
// and scripts/test lists these lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class SkipReport : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult* result = info.result();
        if (!result || !result->Skipped()) return;
        std::string reason;
        for (int i = 0; i < result->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result->GetTestPartResult(i);
            if (!part.skipped()) continue;
            std::string message = part.message();
            for (char& c : message)
                if (c == '\n') c = ' ';
            reason += (reason.empty() ? "" : "; ") + message;
        }
        if (reason.empty()) reason = "no reason given";
        std::printf("SKIPPED: %s.%s: %s\n", info.test_suite_name(), info.name(), reason.c_str());
        std::fflush(stdout);
    }
};

// Before main, so that every test program with the support files has it.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
    return true;
}();

} // namespace
