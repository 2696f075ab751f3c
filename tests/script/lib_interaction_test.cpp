// MsgBox and InputBox through the host's dialogs (a scripted stand-in for the person at the
// box) and without them (the prompt on standard error, the default button), and the vb
// constants scripts pass to them and to the other functions.
#include <vector>

#include "lib_test_support.h"

using namespace lib_test;

namespace {

using LibInteraction = LibraryTest;

// One request as a host hook received it. The InputBox test has no buttons to record and stores 0,
// and it keeps the default text behind a bar in prompt.
struct Asked {
    QString prompt;
    int buttons;
    QString title;
};

TEST_F(LibInteraction, MsgBoxAsksTheHostAndReturnsItsAnswer) {
    std::vector<Asked> asked;
    script::HostHooks hooks;
    // The hook holds a reference to the local asked, while the engine belongs to the fixture and
    // outlives it, so no dialog may be asked for after the test body ends.
    hooks.messageBox = [&asked](const QString& prompt, int buttons, const QString& title) {
        asked.push_back({prompt, buttons, title});
        return 7;  // the person clicks No
    };
    engine.setHooks(hooks);
    EXPECT_EQ(eval("MsgBox(\"保存しますか？\", vbYesNo + vbQuestion, \"確認\")"), "Integer 7");
    EXPECT_EQ(eval("MsgBox(12)"), "Integer 7");
    // The Null prompt fails before the host is asked, which is why only two requests are recorded
    // below.
    EXPECT_EQ(eval("MsgBox(Null)"), "error 94");
    // This has to be an ASSERT: with fewer entries the indexing below would run past the end.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].prompt, u"保存しますか？");
    // The flags arrive as one sum: vbYesNo is 4 and vbQuestion 32.
    EXPECT_EQ(asked[0].buttons, 36);
    EXPECT_EQ(asked[0].title, u"確認");
    EXPECT_EQ(asked[1].prompt, u"12");
    EXPECT_EQ(asked[1].buttons, 0);
    EXPECT_TRUE(asked[1].title.isEmpty());
}

TEST_F(LibInteraction, WithoutDialogsTheDefaultButtonAnswers) {
    // No hook is set, so the answer is the button that the vbDefaultButton flag selects: the third
    // of Yes, No and Cancel is Cancel, 2, and the second of Abort, Retry and Ignore is Retry, 4.
    // Asking for a fourth button where there are two falls back to the first, Retry.
    const Case cases[] = {
        {"MsgBox(\"a\")", "Integer 1"},
        {"MsgBox(\"a\", vbOKCancel + vbDefaultButton2)", "Integer 2"},
        {"MsgBox(\"a\", vbYesNo)", "Integer 6"},
        {"MsgBox(\"a\", vbYesNo + vbDefaultButton2 + vbExclamation)", "Integer 7"},
        {"MsgBox(\"a\", vbYesNoCancel + vbDefaultButton3)", "Integer 2"},
        {"MsgBox(\"a\", vbAbortRetryIgnore + vbDefaultButton2)", "Integer 4"},
        {"MsgBox(\"a\", vbRetryCancel + vbDefaultButton4)", "Integer 4"},  // no fourth button
    };
    // Capturing must begin before the rows run, since each MsgBox writes its prompt to standard
    // error; GetCapturedStderr() ends it.
    testing::internal::CaptureStderr();
    expectAll(cases);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("a\n"), std::string::npos) << shown;
}

TEST_F(LibInteraction, InputBoxTellsCancelFromAnEmptyAnswer) {
    // Used up from the front, one for each dialog: a text, an empty text confirmed with OK, and
    // nullopt for Cancel.
    std::vector<std::optional<QString>> answers = {QStringLiteral("山田"), QString(), std::nullopt};
    std::vector<Asked> asked;
    script::HostHooks hooks;
    hooks.inputBox = [&](const QString& prompt, const QString& title, const QString& def) {
        asked.push_back({prompt + u'|' + def, 0, title});
        // front() needs an answer to be left, so each further call that reaches the host needs its
        // own entry in answers.
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    engine.setHooks(hooks);
    EXPECT_EQ(eval("InputBox(\"名前\", \"入力\", \"既定\")"), "String 山田");
    // An empty answer is still a String, so IsEmpty is False; the Cancel on the next line gives
    // Empty.
    EXPECT_EQ(eval("IsEmpty(InputBox(\"名前\"))"), "Boolean False");
    EXPECT_EQ(eval("IsEmpty(InputBox(\"名前\"))"), "Boolean True");
    // "left" is no number for the position; the call fails before the host is asked, so the count
    // stays at 3 and no answer is needed.
    EXPECT_EQ(eval("InputBox(\"a\", \"t\", \"d\", \"left\")"), "error 13");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].prompt, u"名前|既定");
    EXPECT_EQ(asked[0].title, u"入力");
}

TEST_F(LibInteraction, InputBoxWithoutDialogsGivesTheDefaultText) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(eval("InputBox(\"Your name?\", \"t\", \"nobody\")"), "String nobody");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Your name?"), std::string::npos);
}

TEST_F(LibInteraction, ConstantsHaveTheirValuesAndTypes) {
    // Joining with & checks several values in one row: "1648644096" is 16, 48, 64 and 4096, and
    // "-2-10" is -2, -1 and 0. The button flags add up as 4 + 256 + 32 = 292. Red is the lowest
    // byte of a colour, so vbRed is FF and vbBlue FF0000.
    const Case cases[] = {
        {"vbCrLf = Chr(13) & Chr(10)", "Boolean True"},
        {"vbNewLine = vbCrLf", "Boolean True"},
        {"Asc(vbTab) & \",\" & Asc(vbLf) & \",\" & Asc(vbCr) & \",\" & Len(vbNullChar)",
         "String 9,10,13,1"},
        {"Len(vbNullString)", "Long 0"},
        {"TypeName(vbOKCancel)", "String Integer"},
        {"vbYesNo + vbDefaultButton2 + vbQuestion", "Integer 292"},
        {"vbCritical & vbExclamation & vbInformation & vbSystemModal", "String 1648644096"},
        {"vbOK & vbCancel & vbAbort & vbRetry & vbIgnore & vbYes & vbNo", "String 1234567"},
        {"vbObjectError", "Long -2147221504"},
        {"Hex(vbRed) & \" \" & Hex(vbBlue) & \" \" & Hex(vbWhite)", "String FF FF0000 FFFFFF"},
        {"vbSunday & vbSaturday & vbUseSystemDayOfWeek & vbFirstFullWeek", "String 1703"},
        {"vbGeneralDate & vbLongDate & vbShortDate & vbLongTime & vbShortTime", "String 01234"},
        {"vbUseDefault & vbTrue & vbFalse", "String -2-10"},
        {"VarType(\"a\") = vbString And VarType(Array()) = vbArray + vbVariant", "Boolean True"},
        {"vbDecimal & \",\" & vbByte & \",\" & vbDataObject", "String 14,17,13"},
        {"vbBinaryCompare & vbTextCompare & vbDatabaseCompare", "String 012"},
    };
    expectAll(cases);
}

TEST_F(LibInteraction, ConstantsCannotBeAssigned) {
    // addCode is called directly, not through eval(), so the error arrives as an exception. The
    // line after it shows that the constant kept its two characters and the engine still works.
    EXPECT_THROW(engine.addCode(u"vbCrLf = \"x\"\n"), automation::Error);
    EXPECT_EQ(eval("Len(vbCrLf)"), "Long 2");
}

}  // namespace
