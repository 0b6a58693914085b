// The help window's document: the supporter's texts written as rich text.
#include "SetupCtrls/SetupSupporter.h"

#include "SetupCtrls/SupporterShared.h"

using supporter::kCrLf;

namespace {
// The layout's names go into the help document as text: braces and backslashes would be read as
// its structure, and characters beyond ASCII would not survive the document's 8-bit form.
QString rtfText(const QString& text)
{
    // Each character is copied, escaped or replaced in turn, so the output's length can differ
    // from the input's.
    QString out;
    for (const QChar c : text) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c.unicode() > 0x7F) {
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

QString TSetupSupporter::helpDocument() const
{
    // The card name is escaped once here and reused in the title and in the menu hint.
    const QString name = rtfText(cardName());
    // Colour table entries 0 to 3 are grey, yellow, blue and red. The \cf1 to \cf3 groups below
    // use them to match the circle colours they describe. \fs counts half-points, so \fs32 is 16
    // pt and \fs24 is 12 pt.
    QString rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
                  "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
                  "\\red255\\green64\\blue64;}"
                  "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0"
                  + kCrLf + "{\\b ";
    rtf += rtfText(CompanyName) + " " + name + seriesSuffix() + " Settings Program}\\par\\par\\fs24" + kCrLf;
    rtf += "This program will help you configure the option jumpers and settings associated with this product. "
           "You should have the product in-hand when first using this program.\\par\\par"
           + kCrLf;
    rtf += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par" + kCrLf;
    rtf += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
           "features of the product family.\\par\\par"
           + kCrLf;
    rtf += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
           "controlling the hardware device. Run this settings program again once the card is installed. ";
    rtf += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform the "
           "{\\cf3 calibration circles}.\\par\\par"
           + kCrLf;
    rtf += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
           "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. ";
    rtf += "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par" + kCrLf;
    if (MultiPort) {
        rtf += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
               "options for each port are handled identically; ";
        rtf += "this program only shows the setup once, but you need to perform this setup for each group of "
               "options on your device.\\par\\par"
               + kCrLf;
    }
    // The hint names a File menu entry that buildInstalledCards inserts only when OnGetCardString
    // is set. For that reason the same condition guards this text.
    if (OnGetCardString)
        rtf += "To see a list of " + name + " cards installed, click \"Display " + name
               + " Cards Installed\" under the File menu.\\par\\par" + kCrLf;
    // This closes the outer group opened by "{\rtf1".
    rtf += "}";
    return rtf;
}
