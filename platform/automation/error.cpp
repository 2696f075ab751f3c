// The standard texts of the error numbers and the Error exception.
#include "error.h"

namespace automation {

// Turns an error number into a throwable exception whose texts are complete from construction on.
// The constructor takes the caller's description if there is one and otherwise asks standardText
// for the text of the number, then combines both into the string that what() hands out.
// standardText is static and reads no object state, so it can be called while the members are
// still being initialised, or without an Error at all. A throw with only errc::TypeMismatch thus
// carries 13, "Type mismatch" and an empty source.
Error::Error(int number, QString description, QString source)
    : number_(number),
      description_(description.isEmpty() ? standardText(number) : std::move(description)),
      source_(std::move(source)) {
    // Built from description_, because the parameter may already have been moved from. The string
    // is kept as a member since what() returns a pointer into it and cannot throw. The number is
    // filled in first: a "%1" inside a caller's description is then inserted last and stays as
    // written. Error 6 without a description gives "error 6: Overflow".
    what_ = QStringLiteral("error %1: %2").arg(number_).arg(description_).toStdString();
}

QString Error::standardText(int number) {
    // The labels are plain numbers because errc has two names for some of them, and using both as
    // labels would not compile. A constant added to errc needs its own case here, or its errors
    // carry no text by default.
    switch (number) {
        case 3: return QStringLiteral("Return without GoSub");
        // errc::NotFound is also 5, so a failed lookup raised without its own description shows
        // this text.
        case 5: return QStringLiteral("Invalid procedure call or argument");
        case 6: return QStringLiteral("Overflow");
        case 7: return QStringLiteral("Out of memory");
        case 9: return QStringLiteral("Subscript out of range");
        case 10: return QStringLiteral("This array is fixed or temporarily locked");
        case 11: return QStringLiteral("Division by zero");
        case 13: return QStringLiteral("Type mismatch");
        case 14: return QStringLiteral("Out of string space");
        case 28: return QStringLiteral("Out of stack space");
        case 35: return QStringLiteral("Sub or Function not defined");
        case 48: return QStringLiteral("Error in loading DLL");
        case 51: return QStringLiteral("Internal error");
        case 52: return QStringLiteral("Bad file name or number");
        case 53: return QStringLiteral("File not found");
        case 54: return QStringLiteral("Bad file mode");
        case 55: return QStringLiteral("File already open");
        case 57: return QStringLiteral("Device I/O error");
        case 58: return QStringLiteral("File already exists");
        case 61: return QStringLiteral("Disk full");
        case 62: return QStringLiteral("Input past end of file");
        case 67: return QStringLiteral("Too many files");
        case 68: return QStringLiteral("Device unavailable");
        case 70: return QStringLiteral("Permission denied");
        case 71: return QStringLiteral("Disk not ready");
        case 74: return QStringLiteral("Can't rename with different drive");
        case 75: return QStringLiteral("Path/File access error");
        case 76: return QStringLiteral("Path not found");
        // Shared by errc::ObjectVariableNotSet and errc::MissingObject.
        case 91: return QStringLiteral("Object variable not set");
        case 92: return QStringLiteral("For loop not initialized");
        case 94: return QStringLiteral("Invalid use of Null");
        case 322: return QStringLiteral("Can't create necessary temporary file");
        case 380: return QStringLiteral("Invalid property value");
        case 424: return QStringLiteral("Object required");
        case 429: return QStringLiteral("ActiveX component can't create object");
        case 430: return QStringLiteral("Class doesn't support Automation");
        case 432: return QStringLiteral("File name or class name not found during Automation operation");
        case 438: return QStringLiteral("Object doesn't support this property or method");
        case 440: return QStringLiteral("Automation error");
        case 445: return QStringLiteral("Object doesn't support this action");
        case 446: return QStringLiteral("Object doesn't support named arguments");
        case 447: return QStringLiteral("Object doesn't support current locale setting");
        case 448: return QStringLiteral("Named argument not found");
        case 449: return QStringLiteral("Argument not optional");
        case 450: return QStringLiteral("Wrong number of arguments or invalid property assignment");
        case 451: return QStringLiteral("Object not a collection");
        case 453: return QStringLiteral("Specified DLL function not found");
        case 455: return QStringLiteral("Code resource lock error");
        case 457: return QStringLiteral("This key is already associated with an element of this collection");
        case 458: return QStringLiteral("Variable uses an Automation type not supported in VBScript");
        case 462: return QStringLiteral("The remote server machine does not exist or is unavailable");
        case 481: return QStringLiteral("Invalid picture");
        case 500: return QStringLiteral("Variable is undefined");
        case 501: return QStringLiteral("Illegal assignment");
        case 502: return QStringLiteral("Object not safe for scripting");
        case 503: return QStringLiteral("Object not safe for initializing");
        case 504: return QStringLiteral("Object not safe for creating");
        case 505: return QStringLiteral("Invalid or unqualified reference");
        case 506: return QStringLiteral("Class not defined");
        case 507: return QStringLiteral("An exception occurred");
        case 5016: return QStringLiteral("Regular expression object expected");
        case 5017: return QStringLiteral("Syntax error in regular expression");
        case 5018: return QStringLiteral("Unexpected quantifier");
        case 5019: return QStringLiteral("Expected ']' in regular expression");
        case 5020: return QStringLiteral("Expected ')' in regular expression");
        case 5021: return QStringLiteral("Invalid range in character set");
        case 32811: return QStringLiteral("Element not found");
        // The parameter is a signed int, so this number matches in its negative form, as
        // errc::Timeout defines it.
        case -2146828218: return QStringLiteral("Script execution timed out");
        // A null QString, which isEmpty() also reports as empty; the constructor then yields a
        // what() that ends after the colon and space.
        default: return {};
    }
}

}  // namespace automation
