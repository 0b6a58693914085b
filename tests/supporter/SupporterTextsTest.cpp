// The setup supporter's defaults and the texts it builds from its properties: the
// help document, the header captions and the help window's growth on large screens.
#include "SetupCtrls/SetupSupporter.h"

#include "tests/support/TestSupport.h"
#include "toolkit/RtfReader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include <ostream>

#include <QSize>
#include <QString>

namespace {

// The line separator the help document puts after its title and after each paragraph.
const QString kCrLf = QStringLiteral("\r\n");
const QString kCardNameA = QStringLiteral("MZ-Trio/Quad/Quint");
// Name B differs from name A only by a hyphen, so a text shows which of the two the supporter
// used.
const QString kCardNameB = QStringLiteral("MZTrio/Quad/Quint");

// Built with no owner, so only the supporter's own construction sets these values.
TEST(SupporterDefaults, ConstructionSetsTheDefaultsWithChangeButtonsOn)
{
    TSetupSupporter sup(nullptr);
    EXPECT_TRUE(sup.ChangeButtons);
    EXPECT_FALSE(sup.UseCardNameB);
    EXPECT_FALSE(sup.MultiPort);
    EXPECT_EQ(8, sup.Channels);
    EXPECT_TRUE(sup.bSeries);
    EXPECT_TRUE(sup.CompanyName.isEmpty());
    EXPECT_TRUE(sup.CardNameA.isEmpty());
    EXPECT_TRUE(sup.CardNameB.isEmpty());
    EXPECT_TRUE(sup.CallHow.isEmpty());
    EXPECT_FALSE(sup.Calibrating());
    EXPECT_FALSE(sup.HelpPending());
    EXPECT_FALSE(sup.timerRunning());
    EXPECT_FALSE(sup.OnBeginCalib());
    EXPECT_FALSE(sup.OnGetCardString);
    EXPECT_FALSE(sup.OnGetCalibString);
    EXPECT_FALSE(sup.OnStartButtonClick);
    EXPECT_FALSE(sup.OnStopButtonClick);
    EXPECT_TRUE(sup.CalibDisplays().empty());
    EXPECT_EQ(nullptr, sup.HelpForm());
    EXPECT_EQ(nullptr, sup.TechForm());
    EXPECT_EQ(nullptr, sup.PCIForm());
}

// The help document's fixed pieces, written out here as the help text reads them.
const QString kOpening =
    QStringLiteral(
        R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
        R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
        R"(\viewkind4\uc1\pard\f0\fs32\cf0)")
    + kCrLf + QStringLiteral(R"({\b )");
// Ends the bold title group, adds two paragraph breaks and switches to size 24 for the body.
const QString kTitleEnd = QStringLiteral(R"( Settings Program}\par\par\fs24)") + kCrLf;
// Always present, after the title and before the optional paragraphs.
const QString kBody =
    QStringLiteral(R"(This program will help you configure the option jumpers and settings associated with this )"
                   R"(product. You should have the product in-hand when first using this program.\par\par)")
    + kCrLf
    + QStringLiteral(R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)")
    + kCrLf
    + QStringLiteral(R"({\cf2\fs24\b Blue circles} are informational only. They provide information on standard and )"
                     R"(optional features of the product family.\par\par)")
    + kCrLf
    + QStringLiteral(R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually )"
                     R"(controlling the hardware device. Run this settings program again once the card is installed. )")
    + QStringLiteral(R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, then )"
                     R"(perform the {\cf3 calibration circles}.\par\par)")
    + kCrLf
    + QStringLiteral(R"(Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, )"
                     R"({\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain )"
                     R"(on-screen. )")
    + QStringLiteral(R"(You can have all or as many of these popups onscreen at the same time as you desire.\par\par)")
    + kCrLf;
// Expected only when MultiPort is set.
const QString kNote =
    QStringLiteral(R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the configuration )"
                   R"(options for each port are handled identically; )")
    + QStringLiteral(R"(this program only shows the setup once, but you need to perform this setup for each group )"
                     R"(of options on your device.\par\par)")
    + kCrLf;

// The card-list paragraph for whichever name the case selects; the doubled backslashes put a
// single \par\par into the document.
QString listParagraph(const QString& cardName)
{
    return "To see a list of " + cardName + " cards installed, click \"Display " + cardName
           + " Cards Installed\" under the File menu.\\par\\par" + kCrLf;
}

struct HelpCase {
    const char* name;
    QString companyName;
    bool useCardNameB;
    bool series;
    bool multiPort;
    bool cardStringAssigned;
    QString title; // company, space, card name and suffix, as the title line shows them
};

// Names the case in test listings.
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

// A case with an empty company name shows that company and card name are joined by a space
// regardless, so the title begins with a space; " Series" appears only when bSeries is set.
const HelpCase kHelpCases[] = {
    {"ThisBoardsLayout", "Quorin", false, true, true, true, "Quorin MZ-Trio/Quad/Quint Series"},
    {"CardNameB", "Quorin", true, true, false, true, "Quorin MZTrio/Quad/Quint Series"},
    {"NoSeriesNoCardList", "Quorin", false, false, true, false, "Quorin MZ-Trio/Quad/Quint"},
    {"EmptyCompanyKeepsTheSpace", "", false, true, false, false, " MZ-Trio/Quad/Quint Series"},
    {"CardNameBWithoutSeries", "Quorin", true, false, true, false, "Quorin MZTrio/Quad/Quint"},
};

class HelpDocument : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpDocument, JoinsThePiecesTheSettingsAskFor)
{
    const HelpCase& c = GetParam();
    TSetupSupporter sup(nullptr);
    sup.CompanyName = c.companyName;
    sup.CardNameA = kCardNameA;
    sup.CardNameB = kCardNameB;
    sup.UseCardNameB = c.useCardNameB;
    sup.bSeries = c.series;
    sup.MultiPort = c.multiPort;
    // The handler only needs to be assigned; what it returns does not matter to the help text.
    if (c.cardStringAssigned) sup.OnGetCardString = [](tk::Component*, std::int32_t) { return QString(); };
    const QString cardName = c.useCardNameB ? kCardNameB : kCardNameA;

    const QString doc = sup.helpDocument();
    // Checked on its own first so that a failure prints the first 400 characters, where a wrong
    // title is easy to spot.
    EXPECT_TRUE(doc.startsWith(kOpening + c.title + kTitleEnd)) << doc.left(400).toStdString();
    EXPECT_EQ(c.multiPort, doc.contains(kNote));
    EXPECT_EQ(c.cardStringAssigned, doc.contains("To see a list of "));
    EXPECT_EQ(c.cardStringAssigned, doc.contains(listParagraph(cardName)));
    EXPECT_TRUE(doc.endsWith("\\par\\par" + kCrLf + "}"));

    // The expected order is opening, title, title end, body, then the note before the card list,
    // then the brace that closes the document.
    const QString expected = kOpening + c.title + kTitleEnd + kBody + (c.multiPort ? kNote : QString())
                             + (c.cardStringAssigned ? listParagraph(cardName) : QString()) + "}";
    // Compared as std::string so that a failure prints both texts in readable form.
    EXPECT_EQ(expected.toStdString(), doc.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpDocument, ::testing::ValuesIn(kHelpCases), tests::CaseName());

// Names are text, whatever characters they hold: the help title shows them as they are written.
TEST(HelpDocumentNames, BracesBackslashesAndCharactersBeyondAsciiReadBackAsWritten)
{
    TSetupSupporter sup(nullptr);
    // Braces and a backslash are the characters RTF itself uses for markup.
    sup.CompanyName = QString::fromUtf8("Qu{or}in \\ Söhne");
    sup.CardNameA = QString::fromUtf8("MZ–Trio/Quad 🔌");
    QTextDocument document;
    // QString::toLatin1 replaces any character outside Latin-1, so the en dash and the emoji can
    // only read back if the help document carries them as escapes written in plain ASCII.
    tk::loadRtf(document, sup.helpDocument().toLatin1());
    EXPECT_EQ(QString::fromUtf8("Qu{or}in \\ Söhne MZ–Trio/Quad 🔌 Series Settings Program"),
              document.firstBlock().text());
    EXPECT_TRUE(document.toPlainText().contains("This program will help you"))
        << "the rest of the document still reads";
}

struct HeaderCase {
    bool useCardNameB;
    bool series;
    bool found;
    const char* caption;
};

// In the not-found form, " Series Card" takes the place of " Series" when bSeries is set; without
// it the caption is just "No <name> Found".
TEST(HeaderCaption, FoundAndNotFoundFormsWithAndWithoutSeries)
{
    const HeaderCase cases[] = {
        {false, true, true, "MZ-Trio/Quad/Quint Series Settings Program"},
        {false, true, false, "No MZ-Trio/Quad/Quint Series Card Found"},
        {false, false, true, "MZ-Trio/Quad/Quint Settings Program"},
        {false, false, false, "No MZ-Trio/Quad/Quint Found"},
        {true, true, true, "MZTrio/Quad/Quint Series Settings Program"},
        {true, false, false, "No MZTrio/Quad/Quint Found"},
    };
    for (const HeaderCase& c : cases) {
        TSetupSupporter sup(nullptr);
        sup.CardNameA = kCardNameA;
        sup.CardNameB = kCardNameB;
        sup.UseCardNameB = c.useCardNameB;
        sup.bSeries = c.series;
        EXPECT_EQ(QString(c.caption), sup.headerCaption(c.found))
            << "UseCardNameB " << c.useCardNameB << ", bSeries " << c.series << ", found " << c.found;
    }
}

// The screen size, the expected factor, the client size the help was fitted to, and the expected
// size after growing.
struct ScaleCase {
    QSize screen;
    double factor;
    QSize fitted;
    QSize scaled;
};

TEST(HelpScaling, GrowsByTheSmallerScreenRatioNeverShrinksAndRoundsHalvesToEven)
{
    // The cases fit a factor equal to the smaller of width/800 and height/450, never below 1:
    // 1024x768 gives min(1.28, 1.71) = 1.28, so 305 x 138 becomes 390.4 and 176.64, rounded to 390
    // and 177; 640x480 would give 0.8 and stays at 1.
    const ScaleCase cases[] = {
        {{640, 480}, 1.0, {305, 138}, {305, 138}}, // narrower than 800: keeps its fitted size
        {{1600, 400}, 1.0, {305, 138}, {305, 138}}, // lower than 450 is enough
        {{800, 450}, 1.0, {305, 138}, {305, 138}},   {{1024, 768}, 1.28, {305, 138}, {390, 177}}, // 390.4 and 176.64
        {{1920, 1080}, 2.4, {305, 138}, {732, 331}}, // 732 and 331.2
        {{1200, 675}, 1.5, {303, 139}, {454, 208}}, // 454.5 and 208.5 go to the even neighbour
        {{1200, 675}, 1.5, {305, 137}, {458, 206}}, // 457.5 and 205.5 likewise
    };
    for (const ScaleCase& c : cases) {
        // EXPECT_DOUBLE_EQ allows for the rounding of the division that produces the factor.
        EXPECT_DOUBLE_EQ(c.factor, TSetupSupporter::helpScaleFactor(c.screen))
            << c.screen.width() << "x" << c.screen.height();
        EXPECT_EQ(c.scaled, TSetupSupporter::scaledHelpClientSize(c.fitted, c.screen))
            << c.screen.width() << "x" << c.screen.height();
    }
}

} // namespace
