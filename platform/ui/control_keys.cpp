/*
 * Translates five control letters to cursor and editing keys in one switch, so callers can handle
 * one code per action.
 */
#include "platform/ui/control_keys.h"

#include "platform/terminal/keys.h"

uint16_t ControlLetterKey(uint16_t keyCode) {
    switch (keyCode) {
    case kbCtrlS:
        return kbLeft;
    case kbCtrlD:
        return kbRight;
    case kbCtrlG:
        return kbDel;
    case kbCtrlV:
        return kbIns;
    case kbCtrlH:
        return kbBack;
    default:
        return keyCode;
    }
}
