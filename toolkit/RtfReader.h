// Reads the rich-text format (RTF) that word processors write into a Qt text
// document, for the help texts the program shows; Qt itself reads no RTF.
#pragma once

#include <QByteArrayView>

class QTextDocument;

namespace tk {

// Replaces the document's contents with the RTF document `rtf`.
//
// Reads the character formatting a word processor's plain RTF uses: groups,
// the font and colour tables, bold, italic, underline, font size, colour and
// font, paragraph breaks and alignment, Windows-1252 and Unicode characters and
// the usual typographic symbols; other destinations and control words are
// skipped. Malformed input never fails: the reader renders what it can, and
// input that does not open with "{\rtf" is shown as plain text.
void loadRtf(QTextDocument& document, QByteArrayView rtf);

} // namespace tk
