// The supporter's windows: help, technical support, installed cards and the File menu entry for the last.
#include "SetupCtrls/SetupSupporter.h"

#include "KELDRV/LLKELDRV.h"
#include "SetupCtrls/Rounding.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SupporterShared.h"
#include "toolkit/Anchors.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Menu.h"
#include "toolkit/RtfReader.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/wm/ManagerQuirks.h"
#include "toolkit/wm/MinimiseFollowers.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

using supporter::fontOf;
using supporter::kCrLf;
using supporter::mainForm;

namespace {
constexpr int kMemoLeft = 8, kMemoTop = 8, kMemoWidth = 305, kMemoHeight = 89;
constexpr int kCloseWidth = 73, kCloseTop = 105, kCloseHeight = 25;

// No computer holds more PCI functions than one domain can address (256 buses of 32 devices
// with 8 functions each); a driver that counts more is wrong, and asking it for every card
// it claims would hold the program for as long as it likes.
constexpr std::int32_t kMostCards = 256 * 32 * 8;
// How long the installed-cards window follows the main window to its place at start.
constexpr int kSettleMs = 2000;
// The screen the help window's layout was made for; on a larger one it grows by the smaller ratio.
constexpr double kHelpDesignScreenWidth = 800.0;
constexpr double kHelpDesignScreenHeight = 450.0;

// Kept on top of every program, the window would float over the others while the main window is
// minimised; no window manager takes it away, as it is not transient for the main window (openbox
// would minimise the main window with it when the user minimises it alone).
void keepWithMainWindow(tk::Form* form)
{
    // On the main window's monitor, with its scale, from the start.
    if (tk::Form* main = mainForm()) form->setScreen(main->screen());
    tk::followWhenMinimised(form, mainForm());
    tk::quirks::floatUnderTilingManager(form);
    tk::quirks::insistOnTop(form);
}

// These windows open with the focus on a button that Enter or Esc presses: a keyboard user sees
// where the focus is from the start.
void showFocusFromTheStart(tk::Form* form) { form->setFocusShownFromStart(true); }
} // namespace

double TSetupSupporter::helpScaleFactor(QSize screen)
{
    const double f = std::min(screen.height() / kHelpDesignScreenHeight, screen.width() / kHelpDesignScreenWidth);
    return f < 1.0 ? 1.0 : f;
}

QSize TSetupSupporter::scaledHelpClientSize(QSize client, QSize screen)
{
    const double f = helpScaleFactor(screen);
    return {nearestEven(client.width() * f), nearestEven(client.height() * f)};
}

void TSetupSupporter::buildHelpForm()
{
    tk::Form* main = mainForm();
    auto* form = new THelpForm(main);
    helpForm_ = form;
    form->setName("HelpForm");
    form->setCaption("Instructions for Settings utility");
    form->setStayOnTop(true);
    keepWithMainWindow(form);
    showFocusFromTheStart(form);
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
    rich->setAccessibleName("Instructions");
    form->HelpRich = rich;
    rich->setGeometry(0, 24, 305, 73);
    rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = rich->palette();
    pal.setColor(QPalette::Base, QColor(221, 221, 221));
    rich->setPalette(pal);
    tk::loadRtf(*rich->document(), helpDocument().toLatin1());
    // Opens at the title with the caret there, not scrolled to the end.
    tk::setReadOnlyText(rich);

    form->setClientWidth(305);
    form->HelpLabel->setGeometry(0, 0, 305, form->HelpLabel->sizeHint().height());
    tk::setAnchors(form->HelpLabel, tk::Anchor::Left | tk::Anchor::Top | tk::Anchor::Right);
    form->fitToControls();
    form->setClientHeight(form->clientHeight() + 8);
    tk::setAnchors(rich, tk::kAllAnchors);
    form->StartButton->move((form->clientWidth() - form->StartButton->width()) / 2, form->StartButton->y());
    tk::setAnchors(form->StartButton, tk::Anchor::Bottom);

    // Grown for the monitor it opens on, the main window's.
    QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QSize scaled =
            scaledHelpClientSize({form->clientWidth(), form->clientHeight()}, screen->geometry().size());
        form->setClientSize(scaled.width(), scaled.height());
    }
    // Centred by its outer frame, which the manager tells before it is shown.
    form->askFrame();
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

// The technical-support and installed-cards windows alike: the Close button, then the text box,
// the form fitted around them and the text box following its size. Where the Close button goes
// after fitting is the caller's.
tk::Memo* TSetupSupporter::buildMemoWindow(TMemoForm* form, const QString& memoName, int closeLeft)
{
    QWidget* client = form->client();

    // Made before the text box so that it comes first in the tab order.
    form->CloseButton = new tk::Button(form, client);
    form->CloseButton->setName("CloseButton");
    form->CloseButton->setText("Close");
    form->CloseButton->setGeometry(closeLeft, kCloseTop, kCloseWidth, kCloseHeight);
    form->CloseButton->setCancel(true);
    form->CloseButton->OnClick = [this](tk::Component* sender) { CloseButtonClick(sender); };
    // A form already on screen shows the controls made in it only when told; in a hidden one this
    // changes nothing, they show with it.
    form->CloseButton->show();

    auto* memo = new tk::Memo(form, client);
    memo->setName(memoName);
    memo->setGeometry(kMemoLeft, kMemoTop, kMemoWidth, kMemoHeight);
    tk::setReadOnlyText(memo);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->show();

    form->fitToControls();
    tk::setAnchors(memo, tk::kAllAnchors);
    return memo;
}

void TSetupSupporter::buildTechForm()
{
    auto* form = new TTechForm(mainForm());
    techForm_ = form;
    form->setName("TechForm");
    form->setCaption("Technical Support");
    form->setStayOnTop(true);
    keepWithMainWindow(form);
    showFocusFromTheStart(form);
    // Centred over the main window as the help is: a window the manager places itself is put at
    // the screen's corner, over the main window's caption and menus, by some (mutter, metacity),
    // and by others when it comes back.
    form->setPosition(tk::Form::Position::MainFormCenter);
    form->TechMemo = buildMemoWindow(form, "TechMemo", 165);
    form->TechMemo->setAccessibleName("How to get technical support");
    form->TechMemo->setPlainText(QString(techText()).replace(kCrLf, "\n"));
    form->CloseButton->move((form->clientWidth() - kCloseWidth) / 2, kCloseTop);
    tk::setAnchors(form->CloseButton, tk::Anchor::Bottom);
    form->askFrame();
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
    // Only while it is shown: hidden with the minimised main window, it comes back where it was.
    const auto follow = [place, form = QPointer<tk::Form>(form), settling = QDeadlineTimer(kSettleMs)] {
        if (!settling.hasExpired() && form && form->isVisible()) place();
    };
    QObject::connect(main, &tk::Form::outerGeometryChanged, form, follow);
    QObject::connect(form, &tk::Form::frameChanged, form, follow);
}

void TSetupSupporter::keepFittedSizeWhileSettling(tk::Form* form)
{
    // Fitted right after it was shown, the window can get its first size back from the window
    // manager that frames it (whether it does depends on timing): while it settles it keeps the
    // size it was fitted to. After that the size is the user's.
    const QSize fitted(form->clientWidth(), form->clientHeight());
    QObject::connect(form, &tk::Form::outerGeometryChanged, form, [form, fitted, settling = QDeadlineTimer(kSettleMs)] {
        if (!settling.hasExpired() && QSize(form->clientWidth(), form->clientHeight()) != fitted)
            form->setClientSize(fitted.width(), fitted.height());
    });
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
    keepWithMainWindow(form);
    showFocusFromTheStart(form);
    placeBelowHeader(form);
    form->show();
    // The Close button is placed from the width of a newly made form (320), before fitting and not
    // centred after it. The frame the desktop adds is left out: it differs between desktops, and the
    // button's place must not.
    form->PCIMemo = buildMemoWindow(form, "PCIMemo", (form->width() - kCloseWidth) / 2);
    form->PCIMemo->setFont(fontOf("Tahoma", 10, true));
    form->PCIMemo->setAccessibleName("Cards found");
    tk::setAnchors(form->CloseButton, tk::Anchor::Bottom);
    keepFittedSizeWhileSettling(form);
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
    auto* control = dynamic_cast<QWidget*>(sender);
    if (!control) return;
    if (auto* form = qobject_cast<TMemoForm*>(control->window()))
        form->closeByUser();
    else
        control->window()->hide();
}

void TSetupSupporter::DisplayPCIClick(tk::Component*)
{
    if (pciForm_) pciForm_->bringBack();
}
