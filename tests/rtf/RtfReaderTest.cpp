// Tests for the RTF reader: the help window's text as the setup supporter builds
// it, the rest of the supported subset, and malformed input.
#include "toolkit/RtfReader.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>

using namespace Qt::StringLiterals;

// Readable failure messages for texts and lists of texts.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Raw CR/LF between the pieces mirrors how the supporter joins them; RTF ignores raw line breaks,
// so none of them may reach the document text.
const QByteArray crlf = "\r\n";

// The help text for Quorin's MZ-Trio/Quad/Quint with the multi-port note and the
// installed-cards paragraph, joined piece by piece as the supporter joins it.
QByteArray helpText()
{
    // The card name is spliced into both the title and the last paragraph, so the expected texts
    // below repeat it in both places.
    const QByteArray card = "MZ-Trio/Quad/Quint";
    QByteArray rtf;
    // Font 0 is Verdana, and the colour table's four entries give \cf0 to \cf3 as grey, yellow,
    // blue and red; \fs32 is in half-points, so the title is 16 points.
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
           "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
           "\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0"
           + crlf + "{\\b ";
    rtf += "Quorin";
    rtf += " ";
    rtf += card;
    rtf += " Series";
    // The bold group closes before the breaks, but \fs24 is set at the outer level, so everything
    // after the title is 12 points.
    rtf += " Settings Program}\\par\\par\\fs24" + crlf;
    rtf += "This program will help you configure the option jumpers and settings associated with this product. "
           "You should have the product in-hand when first using this program.\\par\\par"
           + crlf;
    // \cf1 and \b live only inside the group, so after its closing brace the text falls back to
    // grey and normal weight.
    rtf += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par" + crlf;
    rtf += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and "
           "optional features of the product family.\\par\\par"
           + crlf;
    // No \par ends this piece, so the next piece continues the same paragraph; the trailing space
    // keeps the two sentences apart.
    rtf += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
           "controlling the hardware device. Run this settings program again once the card is installed. ";
    rtf += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform "
           "the {\\cf3 calibration circles}.\\par\\par"
           + crlf;
    rtf += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
           "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. ";
    rtf += "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par" + crlf;
    // \emdash is followed by two spaces: the first only ends the control word and the second is
    // text, giving "group — the".
    rtf += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
           "options for each port are handled identically; ";
    rtf += "this program only shows the setup once, but you need to perform this setup for each group of "
           "options on your device.\\par\\par"
           + crlf;
    rtf += "To see a list of " + card + " cards installed, click " + "\"" + "Display " + card + " Cards Installed"
           + "\"" + " under the File menu.\\par\\par" + crlf;
    // Closes the outermost group; the last \par\par leaves two empty blocks at the end of the
    // document.
    rtf += "}";
    return rtf;
}

// Gives one entry per QTextBlock, so n paragraph breaks give n + 1 entries.
QStringList blockTexts(const QTextDocument& document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) texts << block.text();
    return texts;
}

// Block boundaries become '\n', while a \line break stays inside its block as U+2028.
QString textOf(const QTextDocument& document) { return blockTexts(document).join(u'\n'); }

// The format of the fragment that is `needle`, else of the first that holds it;
// none when the text is missing or split between differently formatted fragments.
std::optional<QTextCharFormat> formatOf(const QTextDocument& document, const QString& needle)
{
    // Keeps the first fragment that merely contains the needle, as a fallback for when no fragment
    // matches it exactly.
    std::optional<QTextCharFormat> holder;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // An exact match wins over an earlier containing fragment: "features" first appears
            // inside the grey text "optional features of the product family", yet the blue
            // fragment "features" is the one returned.
            if (fragment.text() == needle) return fragment.charFormat();
            if (!holder && fragment.text().contains(needle)) holder = fragment.charFormat();
        }
    }
    return holder;
}

// Returns the document's address so the load can be nested in an expression such as
// textOf(*loaded(document, rtf)).
QTextDocument* loaded(QTextDocument& document, QByteArrayView rtf)
{
    tk::loadRtf(document, rtf);
    return &document;
}

class HelpText : public ::testing::Test {
protected:
    // Each test gets a freshly loaded copy of the help text.
    void SetUp() override { tk::loadRtf(document, helpText()); }
    QTextDocument document;
};

TEST_F(HelpText, ParagraphsArriveWithTheirTextAndEmptyLinesBetween)
{
    // Paragraphs alternate with the empty blocks made by each doubled \par, and the final \par\par
    // adds two empty entries at the end.
    const QStringList expected = {
        "Quorin MZ-Trio/Quad/Quint Series Settings Program",
        "",
        "This program will help you configure the option jumpers and settings associated with this product. "
        "You should have the product in-hand when first using this program.",
        "",
        "Yellow circles provide information on configuring jumpers and switches.",
        "",
        "Blue circles are informational only. They provide information on standard and optional features of "
        "the product family.",
        "",
        "Red circles handle calibration and types of configuration that require actually controlling the "
        "hardware device. Run this settings program again once the card is installed. Repeat the setup circles "
        "(using the same settings) to configure this program, then perform the calibration circles.",
        "",
        "Mouse over the highlight circles to see configuration or information popups for setup, features, and "
        "calibration. Click a highlight circle to make its popup remain on-screen. You can have all or as many "
        "of these popups onscreen at the same time as you desire.",
        "",
        u"Note: Make sure to set the jumpers for each option group \u2014 the configuration options for each port "
        u"are handled identically; this program only shows the setup once, but you need to perform this setup "
        u"for each group of options on your device."_s,
        "",
        "To see a list of MZ-Trio/Quad/Quint cards installed, click \"Display MZ-Trio/Quad/Quint Cards "
        "Installed\" under the File menu.",
        "",
        "",
    };
    EXPECT_EQ(blockTexts(document), expected);
    // Paragraphs are separate blocks rather than newline characters, and the source's CRLFs are
    // dropped, so neither character may appear in the raw text.
    EXPECT_FALSE(document.toRawText().contains(u'\r'));
    EXPECT_FALSE(document.toRawText().contains(u'\n'));
}

TEST_F(HelpText, TitleIsBoldSixteenPointDarkGreyVerdana)
{
    const QTextBlock title = document.begin();
    const auto fragment = title.begin().fragment();
    // The ASSERT stops the test here if the title was split into differently formatted runs, since
    // the checks below read only the first run.
    ASSERT_EQ(fragment.text(), title.text()) << "the title is one uniformly formatted run";
    const QTextCharFormat format = fragment.charFormat();
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_EQ(format.fontPointSize(), 16.0);
    EXPECT_EQ(format.foreground().color(), QColor(64, 64, 64));
    // The family name comes from the \f0 font table entry, with its terminating semicolon removed.
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{"Verdana"});
}

TEST_F(HelpText, ColouredWordsCarryTheirColourWeightAndSize)
{
    struct Expect {
        const char* words;
        QColor color;
        bool bold;
        double points;
    };
    const QColor grey(64, 64, 64), yellow(255, 255, 64), blue(64, 64, 255), red(255, 64, 64);
    // Ordinary text after a coloured group expects grey, because the colour reverts to \cf0;
    // "setup circles" expects normal weight because \b ended with the yellow group.
    const Expect cases[] = {
        {"Yellow circles", yellow, true, 12},
        {"Blue circles", blue, true, 12},
        {"Red circles", red, true, 12},
        {"setup circles", yellow, false, 12},
        {"calibration circles", red, false, 12},
        {"features", blue, false, 12},
        {" provide information on configuring", grey, false, 12},
        {"Note:", grey, true, 16},
        {" Make sure to set the jumpers", grey, false, 12},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.words);
        // SCOPED_TRACE names the failing case, and Latin-1 conversion is exact for these ASCII
        // words.
        const auto format = formatOf(document, QString::fromLatin1(c.words));
        ASSERT_TRUE(format.has_value()) << "not found as one run";
        EXPECT_EQ(format->foreground().color(), c.color);
        EXPECT_EQ(format->fontWeight(), c.bold ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(format->fontPointSize(), c.points);
    }
}

TEST(RtfSubset, CharactersDecodeAsRtfDefinesThem)
{
    struct Case {
        const char* rtf;
        QString text;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\'e9\\'80\\'97b}", u"a\u00e9\u20ac\u2014b"_s},
        {"{\\rtf1 caf\xe9 \x93q\x94}", u"caf\u00e9 \u201cq\u201d"_s},
        {"{\\rtf1\\uc1 \\u8212?x\\u-3913?y}", u"\u2014x\uf0b7y"_s},
        {"{\\rtf1\\uc2 \\u8364\\'80\\'80z{\\uc0\\u8211 w}}", u"\u20acz\u2013w"_s},
        {"{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600"_s},
        {"{\\rtf1 \\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\tab.}",
         u"\u2013\u2018\u2019\u201c\u201d\u2022\t."_s},
        {"{\\rtf1 \\{\\}\\\\ a\\~b opt\\-hyphen}", u"{}\\ a\u00a0b opthyphen"_s},
        {"{\\rtf1 one\\line two}", u"one\u2028two"_s},
        {"{\\rtf1 a\r\nb\rc\nd}", "abcd"},
        {"{\\rtf1 a\\par b\\\nc\\\r\nd}", "a\nb\nc\nd"},
        {"{\\rtf1 a\\foo123 b\\bar-4 c\\baz  d}", "abc d"},
        {"{\\rtf1 a{\\*\\generator Writer 1.0;}b{\\*\\unknown{\\nested x}y}c}", "abc"},
        {"{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 89504e47}x}", "x"},
    };
    // Each case loads into its own document, so no formatting or text carries over from one case
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument document;
        EXPECT_EQ(textOf(*loaded(document, c.rtf)), c.text);
    }
}

TEST(RtfSubset, GroupsRestoreCharacterFormatAndPlainResetsIt)
{
    QTextDocument document;
    // \fs20 is 10 points. The colour table's leading empty entry is the auto colour, so \cf1
    // selects (10,20,30). \f1 selects Courier New. C turns off bold, italic and underline inside
    // B's group, D sees the outer state restored, E sets bold and colour at the outer level, and
    // \plain resets F.
    tk::loadRtf(document, "{\\rtf1{\\fonttbl{\\f0 Verdana;}{\\f1\\fmodern Courier New;}}"
                          "{\\colortbl;\\red10\\green20\\blue30;}"
                          "\\fs20 A{\\b\\i\\ul\\f1\\cf1\\fs40 B{\\b0\\i0\\ulnone C}}D\\b\\cf1 E\\plain F}");
    struct Expect {
        const char* text;
        bool bold, italic, underline;
        double points;
        std::optional<QColor> color;
        const char* family;
    };
    // F expects 12 points, no colour and Verdana, the state \plain leaves behind, not the 10
    // points set earlier by \fs20.
    const Expect cases[] = {
        {"A", false, false, false, 10, std::nullopt, "Verdana"},
        {"B", true, true, true, 20, QColor(10, 20, 30), "Courier New"},
        {"C", false, false, false, 20, QColor(10, 20, 30), "Courier New"},
        {"D", false, false, false, 10, std::nullopt, "Verdana"},
        {"E", true, false, false, 10, QColor(10, 20, 30), "Verdana"},
        {"F", false, false, false, 12, std::nullopt, "Verdana"},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.text);
        const auto format = formatOf(document, c.text);
        ASSERT_TRUE(format.has_value());
        EXPECT_EQ(format->fontWeight(), c.bold ? QFont::Bold : QFont::Normal);
        EXPECT_EQ(format->fontItalic(), c.italic);
        EXPECT_EQ(format->fontUnderline(), c.underline);
        EXPECT_EQ(format->fontPointSize(), c.points);
        // A run in the auto colour must carry no foreground brush at all, not a brush set to some
        // default colour.
        EXPECT_EQ(format->hasProperty(QTextFormat::ForegroundBrush), c.color.has_value())
            << "the auto colour sets none";
        if (c.color) {
            EXPECT_EQ(format->foreground().color(), *c.color);
        }
        EXPECT_EQ(format->fontFamilies().toStringList(), QStringList{c.family});
    }
}

TEST(RtfSubset, AlignmentHoldsUntilPard)
{
    QTextDocument document;
    // \qc lasts across \par until \pard resets it, and \qr then applies to the last paragraph.
    tk::loadRtf(document, "{\\rtf1\\qc one\\par two\\par\\pard three\\par\\qr four}");
    const QList<Qt::Alignment> expected = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
    QList<Qt::Alignment> actual;
    // The mask drops vertical alignment bits so only the horizontal alignment is compared.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        actual << (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    EXPECT_EQ(actual, expected);
}

TEST(RtfSubset, LoadingReplacesTheDocumentAndLeavesNothingToUndo)
{
    QTextDocument document;
    document.setPlainText("old text");
    // Loading replaces the old text entirely, rather than appending to it.
    tk::loadRtf(document, "{\\rtf1 new}");
    EXPECT_EQ(textOf(document), "new");
    // The load leaves no undo step behind, yet undo itself stays enabled for later edits.
    EXPECT_FALSE(document.isUndoAvailable());
    EXPECT_TRUE(document.isUndoRedoEnabled());
}

QByteArray repeated(char c, int count) { return QByteArray(count, c); }

TEST(RtfMalformed, RendersWhatItCan)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        std::optional<QString> text;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"missing closing brace", "{\\rtf1 abc", "abc"},
        {"extra closing braces", "{\\rtf1 a{b}}}}c}", "abc"},
        {"backslash at the end", "{\\rtf1 abc\\", "abc"},
        {"hex escape cut after one digit", "{\\rtf1 abc\\'4", "abc"},
        {"hex escape cut before its digits", "{\\rtf1 abc\\'", "abc"},
        {"hex escape with a non-hex digit", "{\\rtf1 a\\'4zb}", "azb"},
        {"control word cut at the end", "{\\rtf1 abc\\emda", "abc"},
        {"unicode without a number", "{\\rtf1 a\\u b\\u-c}", "ab-c"},
        {"huge parameters", "{\\rtf1\\fs99999999999999999999\\cf99999999999999999999\\uc99999999999999 x}", "x"},
        {"negative parameters", "{\\rtf1\\fs-5\\cf-5\\uc-3\\f-2 x}", "x"},
        {"font table entry without group or semicolon", "{\\rtf1{\\fonttbl\\f0 Arial}x}", "x"},
        {"colour table outside a group", "{\\rtf1\\colortbl\\red1;x}", ""},
        {"unclosed skipped destination", "{\\rtf1 a{\\*\\x b", "a"},
        {"NUL bytes", QByteArray("{\\rtf1 a\0b\\'00c}", 16), "abc"},
        {"deep nesting, balanced", "{\\rtf1 " + repeated('{', 100000) + "deep" + repeated('}', 100000) + "er}",
         "deeper"},
        {"deep nesting, never closed", "{\\rtf1 " + repeated('{', 100000) + "x", "x"},
        {"deep nesting, only closing", "{\\rtf1 x" + repeated('}', 100000) + "y", "xy"},
        {"plain text", "plain {text}\r\nwith \\par\rlines\n", "plain {text}\nwith \\par\nlines\n"},
        {"plain text in Windows-1252", "caf\xe9 \x80", u"caf\u00e9 \u20ac"_s},
        {"lone surrogate", "{\\rtf1 \\u-10179 x}", QString(QChar(0xD83D))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        tk::loadRtf(document, c.rtf);
        if (c.text) {
            EXPECT_EQ(textOf(document), *c.text);
        }
    }
}

// Out-of-range values are clamped or ignored rather than rejected.
TEST(RtfMalformed, OutOfRangeValuesFallBackOrClamp)
{
    QTextDocument document;
    tk::loadRtf(document, "{\\rtf1{\\colortbl;\\red300\\green-4\\blue7;}"
                          "\\fs99999999999999999999 big\\fs0 small\\cf-5 neg\\cf2 out\\cf1 in}");
    // A size too large for any integer clamps to 1638 points, and \fs0 clamps up to 1 point.
    EXPECT_EQ(formatOf(document, "big")->fontPointSize(), 1638.0);
    EXPECT_EQ(formatOf(document, "small")->fontPointSize(), 1.0);
    // The table holds only the auto entry and \cf1, so both -5 and 2 fall outside it and leave the
    // colour unset.
    EXPECT_FALSE(formatOf(document, "neg")->hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(formatOf(document, "out")->hasProperty(QTextFormat::ForegroundBrush));
    // \red300 clamps to 255 and \green-4 to 0, while \blue7 is kept as is.
    EXPECT_EQ(formatOf(document, "in")->foreground().color(), QColor(255, 0, 7));
}

// Garbage drawn mostly from RTF's own syntax reaches the reader's corners; no
// byte of input can yield more than one character or paragraph.
TEST(RtfMalformed, RandomGarbageLoadsWithinBounds)
{
    // Includes escaped backslashes, hex and decimal digits, and raw CR/LF, so control words,
    // parameters and \'hh escapes get cut at random points.
    const QByteArray syntax = "{}\\\\\\'*;- 0123456789abcdefu\r\n";
    const QByteArray words[] = {"\\b",        "\\fs",  "\\cf", "\\u",     "\\uc", "\\par",  "\\*",     "\\fonttbl",
                                "\\colortbl", "\\red", "\\f",  "\\plain", "\\'",  "\\pict", "\\emdash"};
    // A fixed seed makes every round reproducible when a failure has to be replayed.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds carry an RTF header and even rounds go through plain-text reading, so both
        // paths are covered.
        QByteArray rtf = round % 2 ? "{\\rtf1 " : "";
        const int length = int(random() % 300);
        for (int i = 0; i < length; ++i) {
            switch (random() % 3) {
            // Any byte value, including NUL and high bytes, can appear.
            case 0: rtf += char(random() % 256); break;
            case 1: rtf += syntax[random() % syntax.size()]; break;
            default: rtf += words[random() % std::size(words)]; break;
            }
        }
        // The trace is in hex because the input may hold unprintable bytes.
        SCOPED_TRACE(rtf.toHex().toStdString());
        QTextDocument document;
        tk::loadRtf(document, rtf);
        // A document always has at least one block, so n input bytes allow at most n + 1 blocks,
        // and likewise at most n + 1 characters of raw text.
        ASSERT_LE(document.blockCount(), rtf.size() + 1);
        ASSERT_LE(document.toRawText().size(), rtf.size() + 1);
    }
}

} // namespace
