// Text written into an XML document: the one rule that every writer of XML in the program
// follows, so that whatever it writes is well-formed and reads back as the text it was given.
#pragma once

#include <QString>
#include <QStringView>

namespace xml {

// The position of the first character that XML 1.0 cannot carry in any form (U+0000 to
// U+001F other than tab, LF and CR; U+FFFE, U+FFFF; a surrogate without its pair), or -1.
qsizetype findUnwritable(QStringView text);

// `text` as element content (or, with `attribute`, as a value between quotation marks) that
// a parser reads back unchanged: "&", "<", ">" (and the quotation mark) as entity references;
// CR as "&#13;", which a parser would otherwise read as LF; in an attribute also tab and LF as
// character references, which a parser would otherwise read as spaces.
// A character that XML cannot carry is an error (5) that names `subject` (what the text is the
// value of: a field, an attribute) and the character, as "U+0001".
QString escape(QStringView text, QStringView subject, bool attribute = false);

}  // namespace xml
