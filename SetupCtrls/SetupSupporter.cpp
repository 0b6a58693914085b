// The setup supporter's deferred set-up, its windows and its timer.
#include "SetupCtrls/SetupSupporter.h"

#include "KELDRV/LLKELDRV.h"
#include "SetupCtrls/SetupForms.h"
#include "toolkit/Anchors.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Menu.h"
#include "toolkit/MessageBox.h"
#include "toolkit/RtfReader.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TimerWindow.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kMemoLeft = 8, kMemoTop = 8, kMemoWidth = 305, kMemoHeight = 89;
constexpr int kCloseWidth = 73, kCloseTop = 105, kCloseHeight = 25;

// No computer holds more PCI functions than one domain can address (256 buses of 32 devices
// with 8 functions each); a driver that counts more is wrong, and asking it for every card
// it claims would hold the program for as long as it likes.
constexpr std::int32_t kMostCards = 256 * 32 * 8;
// How long the installed-cards window follows the main window to its place at start.
constexpr int kSettleMs = 2000;

tk::Form* mainForm()
{
    tk::Application* app = tk::Application::instance();
    return app ? app->mainForm() : nullptr;
}

// The layout's names go into the help document as text: braces and backslashes would be read as
// its structure, and characters beyond ASCII would not survive the document's 8-bit form.
QString rtfText(const QString& text)
{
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

QFont fontOf(const QString& family, int points, bool bold)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}
} // namespace

void (*TSetupSupporter::loadDriver)() = &LLKELDRV::LoadDriver;

TSetupSupporter::TSetupSupporter(tk::Component* owner)
    : tk::Component(owner),
      timerWindow_(std::make_unique<tk::TimerWindow>())
{
    timerWindow_->OnTimer = [this](int id) {
        if (id == kTimerId) TimerTick();
    };
}

TSetupSupporter::~TSetupSupporter()
{
    calibrating_ = false;
    helpPending_ = false;
    if (timerWindow_) timerWindow_->killTimer(kTimerId);
    timerWindow_.reset();
}

void TSetupSupporter::setOnBeginCalib(tk::NotifyEvent handler)
{
    onBeginCalib_ = std::move(handler);
    UpdateTimer();
}

QString TSetupSupporter::cardName() const { return UseCardNameB ? CardNameB : CardNameA; }

QString TSetupSupporter::seriesSuffix() const { return bSeries ? QStringLiteral(" Series") : QString(); }

void TSetupSupporter::FirstIdle(tk::Application* sender, bool&)
{
    if (sender) sender->setOnIdle(nullptr);
    DeferredSetup();
}

void TSetupSupporter::DeferredSetup()
{
    if (designing()) return;
    buildHeaderLabel();
    buildHelpForm();
    buildTechForm();
    const bool found = buildInstalledCards();
    if (headerLabel_) headerLabel_->setText(headerCaption(found));
    helpPending_ = true;
    UpdateTimer();
}

QString TSetupSupporter::headerCaption(bool found) const
{
    if (found) return cardName() + seriesSuffix() + " Settings Program";
    return "No " + cardName() + (bSeries ? " Series Card" : "") + " Found";
}

void TSetupSupporter::buildHeaderLabel()
{
    tk::Form* main = mainForm();
    if (!main) return;
    headerLabel_ = new tk::Label(main, main->client());
    headerLabel_->setName("HeaderLabel");
    headerLabel_->setFont(fontOf("Tahoma", 18, true));
    QPalette pal = headerLabel_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    headerLabel_->setPalette(pal);
    headerLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Aligned to the top edge: the full client width, its own text height.
    headerLabel_->setGeometry(0, 0, main->client()->width(), headerLabel_->sizeHint().height());
    tk::setAnchors(headerLabel_, tk::Anchor::Left | tk::Anchor::Top | tk::Anchor::Right);
    headerLabel_->show();
}

QString TSetupSupporter::helpDocument() const
{
    const QString name = rtfText(cardName());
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
    if (OnGetCardString)
        rtf += "To see a list of " + name + " cards installed, click \"Display " + name
               + " Cards Installed\" under the File menu.\\par\\par" + kCrLf;
    rtf += "}";
    return rtf;
}

double TSetupSupporter::helpScaleFactor(QSize screen)
{
    const double f = std::min(screen.height() / 450.0, screen.width() / 800.0);
    return f < 1.0 ? 1.0 : f;
}

QSize TSetupSupporter::scaledHelpClientSize(QSize client, QSize screen)
{
    const double f = helpScaleFactor(screen);
    // Halves go to the even neighbour.
    return {int(std::nearbyint(client.width() * f)), int(std::nearbyint(client.height() * f))};
}

void TSetupSupporter::buildHelpForm()
{
    tk::Form* main = mainForm();
    auto* form = new THelpForm(main);
    helpForm_ = form;
    form->setName("HelpForm");
    form->setCaption("Instructions for Settings utility");
    form->setStayOnTop(true);
    form->setPosition(tk::Form::Position::MainFormCenter);
    QWidget* client = form->client();

    form->HelpLabel = new tk::Label(form, client);
    form->HelpLabel->setName("HelpLabel");
    form->HelpLabel->setFont(fontOf("Verdana", 12, true));
    form->HelpLabel->setText("How to use this program");
    form->HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Made before the rich view: a window's tab order follows the order its controls are made
    // in, and the Start button comes first.
    form->StartButton = new tk::Button(form, client);
    form->StartButton->setName("StartButton");
    form->StartButton->setText("Start");
    form->StartButton->setGeometry(0, 105, 173, 25);
    form->StartButton->setDefault(true);
    form->StartButton->setCancel(true);
    form->StartButton->OnClick = [form](tk::Component* sender) { form->StartButtonClick(sender); };

    auto* rich = new QTextEdit(client);
    rich->setObjectName("HelpRich");
    form->HelpRich = rich;
    rich->setGeometry(0, 24, 305, 73);
    rich->setReadOnly(true);
    rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = rich->palette();
    pal.setColor(QPalette::Base, QColor(221, 221, 221));
    rich->setPalette(pal);
    tk::loadRtf(*rich->document(), helpDocument().toLatin1());
    rich->moveCursor(QTextCursor::Start); // open at the title, not scrolled to the end

    form->setClientWidth(305);
    form->HelpLabel->setGeometry(0, 0, 305, form->HelpLabel->sizeHint().height());
    tk::setAnchors(form->HelpLabel, tk::Anchor::Left | tk::Anchor::Top | tk::Anchor::Right);
    form->fitToControls();
    form->setClientHeight(form->clientHeight() + 8);
    tk::setAnchors(rich, tk::kAllAnchors);
    form->StartButton->move((form->clientWidth() - form->StartButton->width()) / 2, form->StartButton->y());
    tk::setAnchors(form->StartButton, tk::Anchor::Bottom);

    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QSize scaled =
            scaledHelpClientSize({form->clientWidth(), form->clientHeight()}, screen->geometry().size());
        form->setClientSize(scaled.width(), scaled.height());
    }
}

QString TSetupSupporter::techText() const
{
    return "There are several ways to get technical support. First and fastest is to skim the relevant sections of "
           "the manual. However, some questions require personal assistance, and "
           + CompanyName + " stands ready to provide that help. You can call us " + CallHow
           + " for any of your product questions." + kCrLf + kCrLf
           + "In order to provide the best and fastest support possible, we ask that you be at your computer when "
             "you call, and have the "
           + CompanyName + " product manual and Software Master CD at hand.";
}

void TSetupSupporter::buildTechForm()
{
    auto* form = new TTechForm(mainForm());
    techForm_ = form;
    form->setName("TechForm");
    form->setCaption("Technical Support");
    form->setStayOnTop(true);
    form->setPosition(tk::Form::Position::Default);
    QWidget* client = form->client();

    // Made before the text box so that it comes first in the tab order.
    form->CloseButton = new tk::Button(form, client);
    form->CloseButton->setName("CloseButton");
    form->CloseButton->setText("Close");
    form->CloseButton->setGeometry(165, kCloseTop, kCloseWidth, kCloseHeight);
    form->CloseButton->setCancel(true);
    form->CloseButton->OnClick = [this](tk::Component* sender) { CloseButtonClick(sender); };

    form->TechMemo = new tk::Memo(form, client);
    form->TechMemo->setName("TechMemo");
    form->TechMemo->setGeometry(kMemoLeft, kMemoTop, kMemoWidth, kMemoHeight);
    form->TechMemo->setReadOnly(true);
    form->TechMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->TechMemo->setPlainText(QString(techText()).replace(kCrLf, "\n"));

    form->fitToControls();
    tk::setAnchors(form->TechMemo, tk::kAllAnchors);
    form->CloseButton->move((form->clientWidth() - kCloseWidth) / 2, kCloseTop);
    tk::setAnchors(form->CloseButton, tk::Anchor::Bottom);
}

void TSetupSupporter::insertDisplayPciEntry()
{
    tk::Form* main = mainForm();
    tk::MainMenu* menu = main ? main->Menu() : nullptr;
    if (!menu) return;
    for (tk::MenuItem* top : menu->items()) {
        if (top->Caption() != "&File") continue;
        auto* entry = new tk::MenuItem(top);
        entry->setName("DisplayPCI");
        entry->setCaption("Display " + cardName() + " Cards Installed");
        entry->OnClick = [this](tk::Component* sender) { DisplayPCIClick(sender); };
        top->insert(0, entry);
        return;
    }
}

void TSetupSupporter::placeBelowHeader(tk::Form* form)
{
    tk::Form* main = mainForm();
    if (!main) return;
    // At the left, just below the menu bar and the header line, so that it hides neither. The main
    // window is still on its way to its maximised place at start: follow it while it settles.
    const auto place = [form = QPointer<tk::Form>(form), main, header = QPointer<QWidget>(headerLabel_)] {
        if (!form) return;
        const int headerBottom = header ? header->geometry().bottom() + 1 : 0;
        const QPoint corner = main->client()->mapToGlobal(QPoint(0, headerBottom));
        form->setOuterPos(corner.x(), corner.y());
    };
    place();
    // Its own frame may come after it is shown, and the place is that of the frame.
    const auto follow = [place, settling = QDeadlineTimer(kSettleMs)] {
        if (!settling.hasExpired()) place();
    };
    QObject::connect(main, &tk::Form::outerGeometryChanged, form, follow);
    QObject::connect(form, &tk::Form::frameChanged, form, follow);
}

bool TSetupSupporter::buildInstalledCards()
{
    if (!OnGetCardString) return true;
    insertDisplayPciEntry();

    auto* form = new TPCIForm(mainForm());
    pciForm_ = form;
    form->setName("PCIForm");
    form->setCaption(cardName() + " Cards installed");
    form->setStayOnTop(true);
    placeBelowHeader(form);
    form->show();
    QWidget* client = form->client();

    // Made before the text box so that it comes first in the tab order.
    form->CloseButton = new tk::Button(form, client);
    form->CloseButton->setName("CloseButton");
    form->CloseButton->setText("Close");
    // Placed from the width of a newly made form (320), before fitting and not centred after it.
    // The frame the desktop adds is left out: it differs between desktops, and the button's place
    // must not.
    form->CloseButton->setGeometry((form->width() - kCloseWidth) / 2, kCloseTop, kCloseWidth, kCloseHeight);
    form->CloseButton->setCancel(true);
    form->CloseButton->OnClick = [this](tk::Component* sender) { CloseButtonClick(sender); };
    form->CloseButton->show();

    form->PCIMemo = new tk::Memo(form, client);
    form->PCIMemo->setName("PCIMemo");
    form->PCIMemo->setGeometry(kMemoLeft, kMemoTop, kMemoWidth, kMemoHeight);
    form->PCIMemo->setFont(fontOf("Tahoma", 10, true));
    form->PCIMemo->setReadOnly(true);
    form->PCIMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->PCIMemo->show();

    form->fitToControls();
    tk::setAnchors(form->PCIMemo, tk::kAllAnchors);
    tk::setAnchors(form->CloseButton, tk::Anchor::Bottom);
    return searchCards();
}

QStringList TSetupSupporter::installedCardTexts()
{
    loadDriver();
    QStringList texts;
    // Without a GetNumCards entry there is nothing to ask: no card.
    const std::int32_t count = std::min(LLKELDRV::CallGetNumCards().value_or(0), kMostCards);
    for (std::int32_t index = 0; index < count && OnGetCardString; ++index) {
        const QString text = OnGetCardString(this, index);
        if (!text.isEmpty()) texts.append(text);
    }
    return texts;
}

bool TSetupSupporter::searchCards()
{
    const QStringList texts = installedCardTexts();
    tk::Memo* memo = pciForm_->PCIMemo;
    if (texts.isEmpty()) {
        memo->setPlainText(NoCardFound);
        return false;
    }
    memo->clear();
    for (const QString& text : texts) memo->addLine(QString(text).replace(kCrLf, "\n"));
    return true;
}

void TSetupSupporter::CloseButtonClick(tk::Component* sender)
{
    if (auto* control = dynamic_cast<QWidget*>(sender)) control->window()->hide();
}

void TSetupSupporter::DisplayPCIClick(tk::Component*)
{
    if (pciForm_) pciForm_->bringBack();
}

void TSetupSupporter::setCalibrating(bool on)
{
    if (calibrating_ == on) return;
    calibrating_ = on;
    UpdateTimer();
}

void TSetupSupporter::addCalibDisplay(QComboBox** list, tk::Button** button, QWidget** hide)
{
    calibDisplays_.push_back({list, button, hide});
}

bool TSetupSupporter::timerRunning() const { return timerWindow_ && timerWindow_->isRunning(kTimerId); }

void TSetupSupporter::UpdateTimer()
{
    if (!timerWindow_) return;
    timerWindow_->killTimer(kTimerId);
    if (!calibrating_ && !helpPending_) return;
    if (!timerWindow_->setTimer(kTimerId, kTimerPeriodMs)) throw tk::OutOfResources("Not enough timers available");
}

void TSetupSupporter::TimerTick()
{
    if (helpPending_) {
        if (helpForm_) {
            helpForm_->show();
            helpForm_->raise();
            helpForm_->activateWindow();
        }
        helpPending_ = false;
        UpdateTimer();
        return;
    }
    runCalibrationPass();
}

void TSetupSupporter::runCalibrationPass()
{
    if (onBeginCalib_) onBeginCalib_(this);
    if (!OnGetCalibString) {
        setCalibrating(false);
        tk::messageBox("Error: calibration begun, but OnGetCalibString isn't assigned.",
                       "OnGetCalibString Not Assigned",
                       tk::mb::OK | tk::mb::IconWarning | tk::mb::SetForeground | tk::mb::TopMost);
        RestoreButtons();
        return;
    }
    for (const TCalibDisplay& display : calibDisplays_)
        if (display.HideControl && *display.HideControl) (*display.HideControl)->hide();
    bool itsAllBad = true;
    for (int channel = 0; channel < Channels; ++channel) {
        const QString text = OnGetCalibString(this, std::uint8_t(channel), itsAllBad);
        SetChannelText(channel, text);
    }
    if (!itsAllBad) return;
    setCalibrating(false);
    const int answer = tk::messageBox(
        "Total A/D failure. The card may not be installed, or it may be installed at a different base address.",
        "Total A/D failure",
        tk::mb::RetryCancel | tk::mb::IconWarning | tk::mb::DefaultButton2 | tk::mb::SetForeground | tk::mb::TopMost);
    if (answer == tk::idRetry)
        setCalibrating(true);
    else
        RestoreButtons();
}

void TSetupSupporter::SetChannelText(int channel, const QString& text)
{
    const QString line = "Channel " + QString::number(channel) + "\t" + text;
    for (const TCalibDisplay& display : calibDisplays_) {
        QComboBox* list = display.ListControl ? *display.ListControl : nullptr;
        if (!list) continue;
        // A list too short for the channel grows to hold it.
        while (list->count() <= channel) list->addItem(QString());
        list->setItemText(channel, line);
    }
}

void TSetupSupporter::RestoreButtons()
{
    if (ChangeButtons) {
        for (const TCalibDisplay& display : calibDisplays_) {
            tk::Button* button = display.ButtonControl ? *display.ButtonControl : nullptr;
            if (!button) continue;
            button->OnClick = OnStartButtonClick;
            button->setText("Start");
        }
    }
    setCalibrating(false);
}
