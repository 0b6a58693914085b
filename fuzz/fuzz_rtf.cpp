// Fuzz target for the RTF reader: any bytes load into a text document and lay out.
#include "toolkit/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Fonts and layout need a GUI application; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView rtf(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    tk::loadRtf(document, rtf);
    // Every character and paragraph break the reader writes consumes at least one
    // input byte; more text than input means the reader invented some.
    if (document.characterCount() > qsizetype(size) + 1) std::abort();
    // The help window lays the text out: huge sizes or odd formats must survive that too.
    document.setTextWidth(600);
    (void)document.documentLayout()->documentSize();
    return 0;
}
