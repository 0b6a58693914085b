// TSetupSupporter: the non-visual component that adds the header line, the help,
// technical-support and installed-cards windows at the first idle moment, and
// carries the timer-driven calibration sequence a main window can start.
#pragma once

#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QWidget;
class THelpForm;
class TTechForm;
class TPCIForm;
class TMemoForm;
namespace tk {
class Application;
class Button;
class Form;
class Label;
class Memo;
class TimerWindow;
}

// Describes the card with the given index; empty for a card not of the family.
using TPCIEvent = std::function<QString(tk::Component* sender, std::int32_t cardIndex)>;
// The text of one calibration channel; a handler clears ItsAllBad to report a good reading.
using TCalibEvent = std::function<QString(tk::Component* sender, std::uint8_t channel, bool& itsAllBad)>;

// A calibration display: the places that hold its controls, read afresh at each pass,
// so a display may be registered before its controls exist.
struct TCalibDisplay {
    QComboBox** ListControl = nullptr;
    tk::Button** ButtonControl = nullptr;
    QWidget** HideControl = nullptr;
};

class TSetupSupporter : public QObject, public tk::Component {
    Q_OBJECT
public:
    static constexpr int kTimerId = 1;
    static constexpr int kTimerPeriodMs = 100;

    // The installed-cards set-up's binding of the driver library, by default
    // LLKELDRV::LoadDriver; replaceable so a test can bind a library of its choosing.
    static void (*loadDriver)();

    explicit TSetupSupporter(tk::Component* owner);
    ~TSetupSupporter() override;

    QString CompanyName;
    QString CardNameA;
    QString CardNameB;
    bool UseCardNameB = false;
    QString CallHow;
    bool MultiPort = false;
    std::uint8_t Channels = 8;
    // Declared default false, the value a layout description leaves unwritten; construction sets
    // true, so a layout that doesn't mention ChangeButtons gets true.
    bool ChangeButtons = true;
    bool bSeries = true;
    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    tk::NotifyEvent OnStopButtonClick;
    tk::NotifyEvent OnStartButtonClick;
    const tk::NotifyEvent& OnBeginCalib() const { return onBeginCalib_; }
    void setOnBeginCalib(tk::NotifyEvent handler);

    THelpForm* HelpForm() const { return helpForm_; }
    TTechForm* TechForm() const { return techForm_; }
    TPCIForm* PCIForm() const { return pciForm_; }
    tk::Label* HeaderLabel() const { return headerLabel_; }

    // The application's idle handler: unhooks itself, then runs the deferred set-up once.
    void FirstIdle(tk::Application* sender, bool& done);
    void DeferredSetup();
    void CloseButtonClick(tk::Component* sender);
    void DisplayPCIClick(tk::Component* sender);

    // The calibration sequence. A main window registers its displays and then sets
    // Calibrating to start it; every timer tick then runs one pass.
    bool Calibrating() const { return calibrating_; }
    void setCalibrating(bool on);
    bool HelpPending() const { return helpPending_; }
    std::vector<TCalibDisplay>& CalibDisplays() { return calibDisplays_; }
    void addCalibDisplay(QComboBox** list, tk::Button** button, QWidget** hide);
    void UpdateTimer();
    void TimerTick();
    void SetChannelText(int channel, const QString& text);
    void RestoreButtons();
    bool timerRunning() const;

    // Binds the driver library and asks OnGetCardString for every card the driver counts: the texts of
    // the family's cards, in card index order. The installed-cards window and the command line show these.
    QStringList installedCardTexts();
    // What the installed-cards window reads when installedCardTexts() is empty.
    static inline const QString NoCardFound = QStringLiteral("No Card Found");

    QString cardName() const;
    QString seriesSuffix() const;
    QString helpDocument() const;
    QString techText() const;
    QString headerCaption(bool found) const;

    // The help window's growth factor for a screen of this size: never below 1.
    static double helpScaleFactor(QSize screen);
    static QSize scaledHelpClientSize(QSize client, QSize screen);

private:
    void buildHeaderLabel();
    void buildHelpForm();
    tk::Memo* buildMemoWindow(TMemoForm* form, const QString& memoName, int closeLeft);
    void buildTechForm();
    bool buildInstalledCards();
    void placeBelowHeader(tk::Form* form);
    static void keepFittedSizeWhileSettling(tk::Form* form);
    void insertDisplayPciEntry();
    bool searchCards();
    void runCalibrationPass();

    tk::Label* headerLabel_ = nullptr;
    THelpForm* helpForm_ = nullptr;
    TTechForm* techForm_ = nullptr;
    TPCIForm* pciForm_ = nullptr;
    std::unique_ptr<tk::TimerWindow> timerWindow_;
    bool helpPending_ = false;
    bool calibrating_ = false;
    std::vector<TCalibDisplay> calibDisplays_;
    tk::NotifyEvent onBeginCalib_;
};
