// The setup supporter's construction, its header line and the deferred set-up that builds its windows.
#include "SetupCtrls/SetupSupporter.h"

#include "KELDRV/LLKELDRV.h"
#include "SetupCtrls/SupporterShared.h"
#include "toolkit/Anchors.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TimerWindow.h"

using supporter::fontOf;
using supporter::mainForm;

tk::Form* supporter::mainForm()
{
    tk::Application* app = tk::Application::instance();
    return app ? app->mainForm() : nullptr;
}

QFont supporter::fontOf(const QString& family, int points, bool bold)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

// The default binding of the driver library; a test may point it elsewhere before the
// installed-cards set-up runs.
void (*TSetupSupporter::loadDriver)() = &LLKELDRV::LoadDriver;

TSetupSupporter::TSetupSupporter(tk::Component* owner)
    : tk::Component(owner),
      timerWindow_(std::make_unique<tk::TimerWindow>())
{
    // Only ticks of kTimerId drive TimerTick; any other timer id is ignored.
    timerWindow_->OnTimer = [this](int id) {
        if (id == kTimerId) TimerTick();
    };
}

TSetupSupporter::~TSetupSupporter()
{
    calibrating_ = false;
    helpPending_ = false;
    // The timer is killed before its window is released, so no tick reaches this half-destroyed
    // supporter.
    if (timerWindow_) timerWindow_->killTimer(kTimerId);
    timerWindow_.reset();
}

QString TSetupSupporter::cardName() const { return UseCardNameB ? CardNameB : CardNameA; }

QString TSetupSupporter::seriesSuffix() const { return bSeries ? QStringLiteral(" Series") : QString(); }

void TSetupSupporter::FirstIdle(tk::Application* sender, bool&)
{
    // The handler is unhooked first, so the deferred set-up runs once even if the application goes
    // idle again; with no sender it still runs.
    if (sender) sender->setOnIdle(nullptr);
    DeferredSetup();
}

void TSetupSupporter::DeferredSetup()
{
    // While designing, no windows are built.
    if (designing()) return;
    buildHeaderLabel();
    buildHelpForm();
    buildTechForm();
    // The header label is built first, so the caption chosen from the card search can be written
    // into it.
    const bool found = buildInstalledCards();
    if (headerLabel_) headerLabel_->setText(headerCaption(found));
    helpPending_ = true;
    UpdateTimer();
}

// With CardNameA "X", UseCardNameB false and bSeries true: found gives "X Series Settings
// Program", not found gives "No X Series Card Found".
QString TSetupSupporter::headerCaption(bool found) const
{
    if (found) return cardName() + seriesSuffix() + " Settings Program";
    return "No " + cardName() + (bSeries ? " Series Card" : "") + " Found";
}

void TSetupSupporter::buildHeaderLabel()
{
    tk::Form* main = mainForm();
    // Without a main form, headerLabel_ stays null and the caption is skipped.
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
    // The right anchor keeps the label spanning the client width as the window resizes.
    tk::setAnchors(headerLabel_, tk::Anchor::Left | tk::Anchor::Top | tk::Anchor::Right);
    headerLabel_->show();
}
