// The enumerations of the field's public surface: data type, input-method mode and Enter rule.
// All are 32-bit on the surface; any number may be stored, only the named ones mean something.
#pragma once

#include <cstdint>

namespace yflControls {

enum eField_Type : int32_t {
    eftUnknown = 0,
    eftNumeric = 1,
    eftChar = 2,
    eftDate = 3,
    eftTime = 4,
    eftBinary = 5,
};

enum IME_Mode : int32_t {
    eimNone = 0,
    eimOn = 1,
    eimOff = 2,
    eimOffP = 3,
    eimZenHiragana = 4,
    eimZenKatakana = 5,
    eimHanKatakana = 6,
    eimZenAlphaNumber = 7,
};

// Every value other than epeDEFAULT acts as epeTAB.
enum ePress_ENTER : int32_t {
    epeDEFAULT = 0,
    epeTAB = 1,
};

}  // namespace yflControls
