// The math functions, the random numbers (the platform's sequence, reseeding, Randomize),
// RGB and the ScriptEngine functions, as scripts call them.
#include "lib_test_support.h"

using namespace lib_test;

namespace {

using LibMath = LibraryTest;

TEST_F(LibMath, FunctionsAndTheirDomains) {
    // Results are compared as text with 15 significant digits, which hides the last binary digits
    // of Atn(1) * 4 or Log(Exp(2)). Arguments outside a function's domain are error 5, a result
    // too large is error 6. RGB is red + 256 * green + 65536 * blue: RGB(1, 2, 3) is 1 + 512 +
    // 196608 = 197121.
    const Case cases[] = {
        {"Atn(1) * 4", "Double 3.14159265358979"},
        {"Cos(0)", "Double 1"},
        {"Sin(0)", "Double 0"},
        {"Tan(Atn(1))", "Double 1"},
        {"Exp(1)", "Double 2.71828182845905"},
        {"Log(Exp(2))", "Double 2"},
        {"Sqr(16)", "Double 4"},
        {"Sqr(\"9\")", "Double 3"},
        {"Sqr(-1)", "error 5"},
        {"Log(0)", "error 5"},
        {"Exp(1000)", "error 6"},
        {"Sqr(Null)", "error 94"},
        {"Cos(\"x\")", "error 13"},
        {"RGB(255, 0, 0)", "Long 255"},
        {"RGB(1, 2, 3)", "Long 197121"},
        {"RGB(300, 0, 256)", "Long 16711935"},  // parts past 255 count as 255
        {"RGB(-1, 0, 0)", "error 5"},
        {"ScriptEngine", "String VBScript"},
        {"ScriptEngineMajorVersion >= 5", "Boolean True"},
        {"TypeName(ScriptEngineBuildVersion)", "String Long"},
    };
    expectAll(cases);
}

TEST_F(LibMath, RndFollowsThePlatformSequence) {
    // A negative argument always starts the same sequence; 0 repeats the last number.
    EXPECT_EQ(eval("Rnd(-1)"), "Single 0.224007");
    // This must come straight after Rnd(-1), as a draw in between would change the last number.
    EXPECT_EQ(eval("Rnd(0)"), "Single 0.224007");
    // Draw needs a positive n, because only a negative argument restarts the sequence. Seeded
    // calls Rnd(-1) before Randomize, since Randomize n alone does not repeat a sequence: the
    // state left by earlier draws still has a part in it.
    engine.addCode(
        u"Function Draw(n)\n"
        "  Dim i, s : Call Rnd(-n)\n"
        "  For i = 1 To 5 : s = s & Int(Rnd * 100) & \",\" : Next\n"
        "  Draw = s\n"
        "End Function\n"
        "Function Seeded(n)\n"
        "  Dim i, s : Call Rnd(-1) : Randomize n\n"
        "  For i = 1 To 5 : s = s & Int(Rnd * 100) & \",\" : Next\n"
        "  Seeded = s\n"
        "End Function\n");
    const QString first = eval("Draw(7)");
    EXPECT_EQ(eval("Draw(7)"), first);
    EXPECT_NE(eval("Draw(8)"), first);
    EXPECT_EQ(eval("Seeded(42)"), eval("Seeded(42)"));
    EXPECT_NE(eval("Seeded(42)"), eval("Seeded(43)"));
    EXPECT_EQ(eval("TypeName(Rnd)"), "String Single");

    // Every number lies in [0, 1).
    engine.addCode(
        u"Dim k, lo, hi : lo = 1 : hi = 0 : Randomize\n"
        "For k = 1 To 2000 : r = Rnd : If r < lo Then lo = r\n"
        "If r > hi Then hi = r\n"
        "Next\n");
    // lo starts at 1 and hi at 0 so that the draws replace both. Randomize without a number
    // differs from run to run, so only the bounds and a wide spread can be checked.
    EXPECT_EQ(eval("lo >= 0 And hi < 1 And hi - lo > 0.9"), "Boolean True");
}

}  // namespace
