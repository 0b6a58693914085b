// Places the card's components so that every highlight circle of the main window lies over its jumper or part.
#include "BoardLayout.h"

#include "CircleSpots.h"
#include "Rng.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Jumper pins sit one pitch apart in a column; addJumper makes the body three pitches tall,
// centred on the middle pin.
constexpr double JumperPitch = 4.6;
constexpr double JumperWidth = 4.4;

// Header, port chip and buffers are placed relative to the port's jumper x, so each port's group
// moves with its highlight circle.
constexpr double HeaderLeftOfJumper = 6.0;
constexpr double HeaderTop = 35.0;
constexpr QSizeF HeaderSize(84.0, 12.0);
// connectChipToHeader uses header pins 2 to 21 of these 25 for the chip's 20 top legs.
constexpr int HeaderPinsPerRow = 25;
// Header pins are spread over the header width less this wall at each end.
constexpr double HeaderEndWall = 2.4;

constexpr double PortChipLeftOfJumper = 2.0;
constexpr double PortChipTop = 62.5;
constexpr QSizeF PortChipSize(72.0, 17.5);
constexpr int PortChipPinsPerSide = 20;
// Traces attach this far outside the DIP body's top or bottom edge, where the legs end.
constexpr double DipLegReach = 2.3;

constexpr double BufferTop = 92.0;
constexpr QSizeF BufferSize(17.0, 7.5);
constexpr int BufferPinsPerSide = 10;
// With the first buffer at jumper x + 1, the three 17-wide buffers end at x + 65, inside the port
// chip's span from x − 2 to x + 70.
constexpr double BufferStep = 23.5;
constexpr double SoicLeadReach = 1.6;

constexpr double BusTop = 113.6;
constexpr double BusPitch = 1.3;
constexpr int BusLines = 10;

constexpr QRectF BridgeBody(119.5, 147.0, 32.0, 32.0);
constexpr int BridgePinsPerSide = 24;
// QFP and PLCC leads are spread over the body side less this margin at each end.
constexpr double QfpMargin = 2.0;
constexpr double QfpLeadReach = 1.9;

constexpr QRectF LogicBody(251.0, 149.0, 22.0, 22.0);
constexpr int LogicPinsPerSide = 11;
constexpr double PlccMargin = 1.6;
constexpr double PlccLeadReach = 0.9;

// Gives the centre of slot `index` when `length` is cut into `count` equal slots. For example,
// evenPin(0, 17, 10, 0) is 0.85, and index count − 1 lands half a slot short of the end.
double evenPin(double start, double length, int count, int index) { return start + length / count * (index + 0.5); }

// Copper runs vertically, bends at 45 degrees at `turnY` and runs vertically again.
QPolygonF doglegVertical(QPointF from, QPointF to, double turnY)
{
    // The diagonal covers as much height as width, which keeps it at 45 degrees. For from (0,0),
    // to (3,20) and turnY 5, the points are (0,0), (0,5), (3,8), (3,20). The shape only holds when
    // turnY leaves room for the diagonal before `to`.
    const double dx = std::abs(to.x() - from.x());
    const double direction = to.y() > from.y() ? 1.0 : -1.0;
    return QPolygonF{from, QPointF(from.x(), turnY), QPointF(to.x(), turnY + direction * dx), to};
}

// Same shape turned on its side: horizontal to turnX, a 45-degree diagonal, then horizontal again.
QPolygonF doglegHorizontal(QPointF from, QPointF to, double turnX)
{
    const double dy = std::abs(to.y() - from.y());
    const double direction = to.x() > from.x() ? 1.0 : -1.0;
    return QPolygonF{from, QPointF(turnX, from.y()), QPointF(turnX + direction * dy, to.y()), to};
}

// Projects p onto the segment and clamps the parameter to 0..1, so points beyond an end measure to
// that end. A zero-length segment gives t = 0 and the distance to a.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return QLineF(p, a + ab * t).length();
}

// Collects the whole card in one BoardLayout; each add method appends parts, traces, vias and
// silkscreen to it.
class LayoutBuilder {
public:
    // addStitchingVias tests candidates against every part, trace and via already present, so it
    // must run last. The port count comes from CircleSpots::InterruptEnable, while the shunt table
    // in addPort has five entries.
    BoardLayout build()
    {
        addBracket();
        addBufferJumper();
        addPullResistors();
        for (int port = 0; port < int(CircleSpots::InterruptEnable.size()); ++port) addPort(port);
        addBridge();
        addLogic();
        addPowerAndClock();
        addLeftSide();
        addBranding();
        addPowerTraces();
        addStitchingVias();
        return layout;
    }

private:
    // Records the part's index in layout.parts as its variant. The returned reference points into
    // the vector and is no longer valid once a later add reallocates it, so callers copy what they
    // need before adding again.
    Part& add(PartKind kind, QRectF body)
    {
        Part part;
        part.kind = kind;
        part.body = body;
        part.variant = quint32(layout.parts.size());
        layout.parts.push_back(part);
        return layout.parts.back();
    }

    void trace(QPolygonF path) { layout.signalTraces.push_back(std::move(path)); }
    void via(QPointF at) { layout.vias.push_back(at); }
    void text(const QString& s, QPointF at, double size, Qt::Alignment align = Qt::AlignHCenter, bool bold = false,
              double angle = 0.0)
    {
        layout.silkscreen.push_back({s, at, size, align, bold, angle});
    }

    void addBracket()
    {
        add(PartKind::Bracket, QRectF(5.0, 0.0, 13.0, 237.0));
        add(PartKind::BracketAngle, QRectF(16.5, 40.0, 13.0, 9.0));
        add(PartKind::BracketAngle, QRectF(16.5, 166.0, 13.0, 9.0));
    }

    // A three-pin jumper standing in a column, labelled at its ends; its copper leaves on the other side.
    void addJumper(QPointF centre, Shunt shunt, const QString& upper, const QString& lower, bool labelsLeft)
    {
        Part& part = add(PartKind::Jumper, QRectF(centre.x() - JumperWidth / 2, centre.y() - 1.5 * JumperPitch,
                                                  JumperWidth, 3 * JumperPitch));
        part.pins = 3;
        part.shunt = shunt;

        // With labelsLeft, both labels sit 3.6 to the left, right-aligned. The copper leaves
        // toward `away`, the opposite side, so labels and traces never meet.
        const double side = labelsLeft ? -1.0 : 1.0;
        const Qt::Alignment align = labelsLeft ? Qt::AlignRight : Qt::AlignLeft;
        text(upper, centre + QPointF(side * 3.6, -JumperPitch), 5.0, align, true);
        text(lower, centre + QPointF(side * 3.6, JumperPitch), 5.0, align, true);

        const double away = -side;
        const QPointF top = centre - QPointF(0, JumperPitch);
        const QPointF bottom = centre + QPointF(0, JumperPitch);
        // The top pin runs diagonally up and away, the middle pin sideways and then below the
        // bottom pin's level, and the bottom pin straight down, so the three vias land apart.
        const QPointF topVia = top + QPointF(away * 4.6, -2.6);
        trace({top, top + QPointF(away * 2.0, -2.0), topVia});
        via(topVia);
        const QPointF middleVia = centre + QPointF(away * 5.2, JumperPitch + 2.6);
        trace({centre, centre + QPointF(away * 3.2, 0), middleVia});
        via(middleVia);
        const QPointF bottomVia = bottom + QPointF(0, 5.2);
        trace({bottom, bottomVia});
        via(bottomVia);
    }

    void addBufferJumper()
    {
        addJumper(CircleSpots::photoCentre(CircleSpots::BufferEnable), Shunt::Lower, QStringLiteral("TST"),
                  QStringLiteral("BEN"), true);
    }

    // Pull-up networks of port 0, standing side by side.
    void addPullResistors()
    {
        const QPointF centre = CircleSpots::photoCentre(CircleSpots::ResistorPull);
        const int pins = 8;
        // Packs stand 5 apart at x − 5, x and x + 5, each 19 tall and centred on the spot.
        for (int i = 0; i < 3; ++i) {
            const double x = centre.x() + (i - 1) * 5.0;
            Part& pack = add(PartKind::ResistorPack, QRectF(x - 1.3, centre.y() - 9.5, 2.6, 19.0));
            pack.pins = pins;
            pack.reference = QStringLiteral("RN%1").arg(i + 1);
            pack.referenceAt = QPointF(x, centre.y() + 16.5);
            pack.referenceAngle = -90.0;
            // The middle pack gets no copper; the outer two fan out on their own sides.
            if (i == 1) continue;
            const double side = i == 0 ? -1.0 : 1.0;
            // Pin 0 has no trace. Odd pins reach 6.8 out and even pins 4.6, so neighbouring vias
            // alternate instead of crowding.
            for (int p = 1; p < pins; ++p) {
                const double y = evenPin(pack.body.top(), pack.body.height(), pins, p);
                const QPointF from(x + side * 2.0, y);
                const QPointF to(x + side * (4.6 + (p % 2) * 2.2), y);
                trace({from, to});
                via(to);
            }
        }
    }

    void addPort(int port)
    {
        const QPointF jumperAt = CircleSpots::photoCentre(CircleSpots::InterruptEnable[size_t(port)]);
        const double jx = jumperAt.x();
        // One shunt per port index, 0 to 4.
        static const Shunt shunts[] = {Shunt::Upper, Shunt::None, Shunt::Lower, Shunt::None, Shunt::Upper};
        addJumper(jumperAt, shunts[port], QStringLiteral("IEN%1").arg(port), QStringLiteral("INP%1").arg(port), false);

        Part& header = add(PartKind::BoxHeader, QRectF(QPointF(jx - HeaderLeftOfJumper, HeaderTop), HeaderSize));
        header.pins = HeaderPinsPerRow;
        header.reference = QStringLiteral("J%1").arg(port + 1);
        header.referenceAt = QPointF(jx + 72.0, 30.6);
        // Copied because the next add may move the parts vector and leave `header` invalid;
        // chipBody below is kept for the same reason.
        const QRectF headerBody = header.body;
        text(QStringLiteral("PORT %1").arg(port), QPointF(jx + 54.0, 30.6), 4.1);

        Part& chip = add(PartKind::Dip, QRectF(QPointF(jx - PortChipLeftOfJumper, PortChipTop), PortChipSize));
        chip.pins = PortChipPinsPerSide;
        chip.marking = {QStringLiteral("CP82C55A"), QStringLiteral("9817 QTC")};
        // Port chips are U3 to U7 for ports 0 to 4.
        chip.reference = QStringLiteral("U%1").arg(port + 3);
        chip.referenceAt = QPointF(jx - 5.8, PortChipTop + PortChipSize.height() / 2);
        chip.referenceAngle = -90.0;
        const QRectF chipBody = chip.body;

        add(PartKind::ChipCapacitor, QRectF(chipBody.right() + 1.8, chipBody.top() + 3.5, 1.5, 2.8));

        connectChipToHeader(chipBody, headerBody);
        std::vector<bool> legUsed(PortChipPinsPerSide, false);
        // The last bottom leg is held back for addInterruptLine, so connectBuffer never routes it.
        legUsed[PortChipPinsPerSide - 1] = true;
        for (int m = 0; m < 3; ++m) {
            Part& buffer = add(PartKind::Soic, QRectF(QPointF(jx + 1.0 + m * BufferStep, BufferTop), BufferSize));
            buffer.pins = BufferPinsPerSide;
            buffer.marking = {QStringLiteral("HCT245")};
            // Buffers number from U8: port 0 gets U8–U10 and port 4 gets U20–U22.
            buffer.reference = QStringLiteral("U%1").arg(8 + port * 3 + m);
            buffer.referenceAt = QPointF(buffer.body.right() + 3.0, buffer.body.center().y());
            buffer.referenceAngle = -90.0;
            connectBuffer(buffer.body, chipBody, legUsed);
        }
        addInterruptLine(port, chipBody);
    }

    void connectChipToHeader(const QRectF& chip, const QRectF& header)
    {
        const double cavityLeft = header.left() + HeaderEndWall;
        const double cavityWidth = header.width() - 2 * HeaderEndWall;
        for (int k = 0; k < PortChipPinsPerSide; ++k) {
            const QPointF leg(evenPin(chip.left(), chip.width(), PortChipPinsPerSide, k), chip.top() - DipLegReach);
            // Chip leg k goes to header pin k + 2, so legs 0–19 land on pins 2–21 and the outer
            // pins stay unconnected. The 45-degree bends sit 5 above the chip.
            const QPointF pin(evenPin(cavityLeft, cavityWidth, HeaderPinsPerRow, k + 2), header.bottom() - 2.5);
            trace(doglegVertical(leg, pin, chip.top() - 5.0));
        }
    }

    void connectBuffer(const QRectF& buffer, const QRectF& chip, std::vector<bool>& legUsed)
    {
        for (int j = 0; j < BufferPinsPerSide; ++j) {
            const double x = evenPin(buffer.left(), buffer.width(), BufferPinsPerSide, j);
            const QPointF lower(x, buffer.bottom() + SoicLeadReach);
            // Every buffer pin gets a stub down to a via, alternating 4.5 and 6.6 below the body.
            const QPointF lowerVia(x, buffer.bottom() + 4.5 + (j % 2) * 2.1);
            trace({lower, lowerVia});
            via(lowerVia);
            // The two end pins get only that stub.
            if (j == 0 || j == BufferPinsPerSide - 1) continue;
            // Inverts evenPin to find the chip leg slot nearest x. Example: chip left is jx − 2
            // with pitch 3.6, and buffer 0 pin 1 sits at jx + 3.55. That gives 5.55 / 3.6 − 0.5 ≈
            // 1.04, so leg 1 at jx + 3.4, 0.15 away, is taken.
            const int k = int(std::lround((x - chip.left()) / (chip.width() / PortChipPinsPerSide) - 0.5));
            if (k < 0 || k >= PortChipPinsPerSide || legUsed[size_t(k)]) continue;
            const QPointF leg(evenPin(chip.left(), chip.width(), PortChipPinsPerSide, k), chip.bottom() + DipLegReach);
            // Legs more than 1.9 off would need a long diagonal, so they stay unconnected. legUsed
            // stops two buffer pins from claiming one leg.
            if (std::abs(leg.x() - x) > 1.9) continue;
            legUsed[size_t(k)] = true;
            trace(doglegVertical(leg, QPointF(x, buffer.top() - SoicLeadReach), chip.bottom() + 4.2));
        }
    }

    // The port's interrupt request crosses under the bus on the solder side and comes up again below it.
    void addInterruptLine(int port, const QRectF& chip)
    {
        const QPointF leg(evenPin(chip.left(), chip.width(), PortChipPinsPerSide, PortChipPinsPerSide - 1),
                          chip.bottom() + DipLegReach);
        // The trace drops 1.5 from the last leg, then runs at 45 degrees (equal x and y steps) to
        // a via 2.5 right of the chip.
        const QPointF upper(chip.right() + 2.5, chip.bottom() + 6.5);
        trace({leg, leg + QPointF(0, 1.5), QPointF(upper.x() - 1.0, leg.y() + 1.5 + upper.x() - 1.0 - leg.x()), upper});
        via(upper);
        // The second via sits below the bus at 113.6 + 10 × 1.3 + 4.2 = 130.8. No signal trace
        // joins the two vias.
        const QPointF lower(upper.x(), BusTop + BusLines * BusPitch + 4.2);
        via(lower);

        const double leadSpan = LogicBody.width() - 2 * PlccMargin;
        // Port 0 enters the logic chip at top lead 0, which addLogic leaves free; ports 1 to 4 use
        // right-side leads 1, 3, 5 and 7.
        if (port == 0) {
            const QPointF lead(evenPin(LogicBody.left() + PlccMargin, leadSpan, LogicPinsPerSide, 0),
                               LogicBody.top() - PlccLeadReach);
            const double y = lower.y() + 9.5;
            trace({lower, QPointF(lower.x(), y - 2.0), QPointF(lower.x() + 2.0, y), QPointF(lead.x() - 1.5, y),
                   QPointF(lead.x(), y + 1.5), lead});
            return;
        }
        const QPointF lead(LogicBody.right() + PlccLeadReach,
                           evenPin(LogicBody.top() + PlccMargin, leadSpan, LogicPinsPerSide, 2 * port - 1));
        // Each port gets its own row (3 + 1.5 × port below the via) and its own column (10 + 2 ×
        // port right of the logic chip). Port 1 turns at x 285 and port 4 at x 291, so the runs
        // stay apart.
        const double y = lower.y() + 3.0 + port * 1.5;
        const double turnX = LogicBody.right() + 10.0 + 2.0 * port;
        trace({lower, QPointF(lower.x(), y - 1.5), QPointF(lower.x() - 1.5, y), QPointF(turnX + 1.5, y),
               QPointF(turnX, y + 1.5), QPointF(turnX, lead.y() - 1.5), QPointF(turnX - 1.5, lead.y()), lead});
    }

    void addBridge()
    {
        Part& bridge = add(PartKind::Qfp, BridgeBody);
        bridge.pins = BridgePinsPerSide;
        bridge.marking = {QStringLiteral("QUORIN"), QStringLiteral("QB9050"), QStringLiteral("9819")};
        bridge.reference = QStringLiteral("U1");
        bridge.referenceAt = QPointF(BridgeBody.left() - 4.0, BridgeBody.top() - 4.0);

        const double span = BridgeBody.width() - 2 * QfpMargin;
        // Offset of lead n from the body's left or top edge, at a pitch of 28/24 over the 28 units
        // inside the margins.
        auto along = [&](int n) { return QfpMargin + evenPin(0.0, span, BridgePinsPerSide, n); };

        // The local bus leaves the top edge and runs under all five ports.
        for (int k = 0; k < BusLines; ++k) {
            // Bus line k uses every other top lead from 3 (3, 5 … 21) and bends at its own height.
            // It ends at x 553 + 3k, so the ten end vias stagger instead of stacking.
            const double x = BridgeBody.left() + along(3 + 2 * k);
            const double y = BusTop + k * BusPitch;
            const double end = 553.0 + 3.0 * k;
            trace({QPointF(x, BridgeBody.top() - QfpLeadReach), QPointF(x, y + 1.5), QPointF(x + 1.5, y),
                   QPointF(end, y)});
            via(QPointF(end, y));
        }

        // Bus connector fingers fan in to the bottom edge.
        const int firstFinger = 18;
        for (int n = 0; n < BridgePinsPerSide; ++n) {
            // Fingers 18 to 41 map in order onto bottom leads 0 to 23, at x 106.25 to 163.75.
            const int position = firstFinger + n;
            const QPointF finger(Board::fingerCentre(position), Board::FingerTop);
            // Positions 24, 31 and 38 only drop to a via 5 above the finger, leaving their lead
            // free.
            if (position % 7 == 3) {
                trace({finger, finger - QPointF(0, 5.0)});
                via(finger - QPointF(0, 5.0));
                continue;
            }
            const QPointF lead(BridgeBody.left() + along(n), BridgeBody.bottom() + QfpLeadReach);
            trace(doglegVertical(finger, lead, Board::Bottom - 4.0));
        }
        // Every other finger except the key positions 11 and 12 gets a short trace.
        for (int position = 0; position < Board::FingerPositions; ++position) {
            if (Board::isKey(position) || (position >= firstFinger && position < firstFinger + BridgePinsPerSide))
                continue;
            const QPointF finger(Board::fingerCentre(position), Board::FingerTop);
            // Positions 1, 5, 9 … end at Bottom − 8.5, on the power runs that addPowerTraces lays
            // there (x 58–105 and 166–216). For example, position 5 at x 73.75 meets the first
            // run.
            if (position % 4 == 1) {
                trace({finger, QPointF(finger.x(), Board::Bottom - 8.5)});
                continue;
            }
            // The remaining fingers end on vias 3.7 or 6.0 above the bottom edge, chosen by
            // parity.
            const QPointF end(finger.x(), Board::Bottom - 3.7 - (position % 2) * 2.3);
            trace({finger, end});
            via(end);
        }

        // Decoding signals go to vias on the left edge and to the logic chip on the right.
        for (int n = 0; n < BridgePinsPerSide; n += 2) {
            const double y = BridgeBody.top() + along(n);
            const QPointF lead(BridgeBody.left() - QfpLeadReach, y);
            const QPointF end(BridgeBody.left() - 5.5 - ((n / 2) % 2) * 2.2, y);
            trace({lead, end});
            via(end);
        }
        const double logicSpan = LogicBody.height() - 2 * PlccMargin;
        for (int m = 0; m < LogicPinsPerSide; ++m) {
            // Right-side leads 2, 4 … 22 go to the logic chip's 11 left leads. All their bends
            // share x 196, between the bridge's leads at 153.4 and the logic body at 251.
            const QPointF from(BridgeBody.right() + QfpLeadReach, BridgeBody.top() + along(2 + 2 * m));
            const QPointF to(LogicBody.left() - PlccLeadReach,
                             evenPin(LogicBody.top() + PlccMargin, logicSpan, LogicPinsPerSide, m));
            trace(doglegHorizontal(from, to, 196.0));
        }
        add(PartKind::ChipCapacitor, QRectF(BridgeBody.right() + 3.6, BridgeBody.top() - 4.6, 2.8, 1.5));
        add(PartKind::ChipCapacitor, QRectF(BridgeBody.left() - 6.4, BridgeBody.bottom() + 3.2, 2.8, 1.5));
    }

    void addLogic()
    {
        Part& logic = add(PartKind::Plcc, LogicBody);
        logic.pins = LogicPinsPerSide;
        logic.marking = {QStringLiteral("QL7032"), QStringLiteral("-15JC")};
        logic.reference = QStringLiteral("U2");
        logic.referenceAt = QPointF(LogicBody.center().x(), LogicBody.bottom() + 5.5);
        const double span = LogicBody.width() - 2 * PlccMargin;
        // Top lead 0 is skipped because port 0's interrupt line ends there.
        for (int n = 1; n < LogicPinsPerSide; ++n) {
            const double x = evenPin(LogicBody.left() + PlccMargin, span, LogicPinsPerSide, n);
            const QPointF end(x, LogicBody.top() - 4.5 - (n % 2) * 2.2);
            trace({QPointF(x, LogicBody.top() - PlccLeadReach), end});
            via(end);
        }
        // Even bottom leads get vias 9.0, 11.2, 9.0, 11.2 … below the body; addLatch starts its
        // four traces on the first four of these.
        for (int n = 0; n < LogicPinsPerSide; n += 2) {
            const double x = evenPin(LogicBody.left() + PlccMargin, span, LogicPinsPerSide, n);
            const QPointF end(x, LogicBody.bottom() + 9.0 + (n % 4) * 1.1);
            trace({QPointF(x, LogicBody.bottom() + PlccLeadReach), end});
            via(end);
        }

        for (int i = 0; i < 2; ++i) {
            Part& gate = add(PartKind::Soic, QRectF(300.0, 150.0 + i * 13.0, 13.0, 6.0));
            gate.pins = 7;
            gate.marking = {i == 0 ? QStringLiteral("HCT04") : QStringLiteral("HCT32")};
            gate.reference = QStringLiteral("U%1").arg(23 + i);
            gate.referenceAt = QPointF(320.5, gate.body.center().y());
            // Only the even pins of each gate get a stub down to a via.
            for (int j = 0; j < 7; ++j) {
                const double x = evenPin(300.0, 13.0, 7, j);
                const QPointF end(x, gate.body.bottom() + 4.2);
                if (j % 2 == 0) {
                    trace({QPointF(x, gate.body.bottom() + SoicLeadReach), end});
                    via(end);
                }
            }
        }
        Part& r1 = add(PartKind::AxialResistor, QRectF(332.0, 151.5, 9.0, 3.2));
        r1.reference = QStringLiteral("R3");
        r1.referenceAt = QPointF(336.5, 147.5);
        Part& r2 = add(PartKind::AxialResistor, QRectF(332.0, 164.5, 9.0, 3.2));
        r2.reference = QStringLiteral("R4");
        r2.referenceAt = QPointF(336.5, 160.5);
    }

    void addPowerAndClock()
    {
        Part& eeprom = add(PartKind::Soic, QRectF(176.0, 188.0, 7.0, 5.0));
        eeprom.pins = 4;
        eeprom.reference = QStringLiteral("U25");
        eeprom.referenceAt = QPointF(179.5, 183.2);
        Part& crystal = add(PartKind::Crystal, QRectF(191.0, 187.5, 15.0, 5.6));
        crystal.marking = {QStringLiteral("8.000")};
        crystal.reference = QStringLiteral("Y1");
        crystal.referenceAt = QPointF(198.5, 183.4);
        Part& c3 = add(PartKind::Electrolytic, QRectF(224.0, 183.0, 10.0, 10.0));
        c3.reference = QStringLiteral("C3");
        c3.referenceAt = QPointF(240.5, 188.0);
        Part& c2 = add(PartKind::Electrolytic, QRectF(560.0, 176.0, 11.0, 11.0));
        c2.reference = QStringLiteral("C2");
        c2.referenceAt = QPointF(565.5, 172.0);
        addLatch();
        Part& sticker = add(PartKind::Sticker, QRectF(510.0, 145.0, 36.0, 15.0));
        sticker.marking = {QStringLiteral("S/N 4021735")};
    }

    // Board-control lines from the logic chip to a latch at the far end, along the bottom edge.
    void addLatch()
    {
        const QRectF body(515.0, 182.0, 15.0, 6.0);
        Part& latch = add(PartKind::Soic, body);
        latch.pins = 8;
        latch.marking = {QStringLiteral("HCT574")};
        latch.reference = QStringLiteral("U27");
        latch.referenceAt = QPointF(body.right() + 5.5, body.center().y());
        const double span = LogicBody.width() - 2 * PlccMargin;
        // Logic lead 2i goes to latch pin 3 − i along its own row at y 200 − 1.6i. The leftmost
        // lead takes the lowest row to the rightmost pin, so the four runs nest without crossing.
        for (int i = 0; i < 4; ++i) {
            const QPointF start(evenPin(LogicBody.left() + PlccMargin, span, LogicPinsPerSide, 2 * i),
                                LogicBody.bottom() + 9.0 + (2 * i % 4) * 1.1);
            const double y = 200.0 - i * 1.6;
            const QPointF pin(evenPin(body.left(), body.width(), 8, 3 - i), body.bottom() + SoicLeadReach);
            trace({start, QPointF(start.x(), y - 1.5), QPointF(start.x() + 1.5, y), QPointF(pin.x() - 1.5, y),
                   QPointF(pin.x(), y - 1.5), pin});
        }
        // Even latch pins on the top side go to vias 4.0 or 6.2 above the body.
        for (int j = 0; j < 8; j += 2) {
            const double x = evenPin(body.left(), body.width(), 8, j);
            const QPointF end(x, body.top() - 4.0 - (j / 2 % 2) * 2.2);
            trace({QPointF(x, body.top() - SoicLeadReach), end});
            via(end);
        }
    }

    void addLeftSide()
    {
        Part& c1 = add(PartKind::Electrolytic, QRectF(36.0, 108.0, 14.0, 14.0));
        c1.reference = QStringLiteral("C1");
        c1.referenceAt = QPointF(43.0, 128.0);
        for (int i = 0; i < 2; ++i) {
            Part& r = add(PartKind::AxialResistor, QRectF(40.0, 64.0 + i * 12.0, 9.0, 3.2));
            r.reference = QStringLiteral("R%1").arg(i + 1);
            r.referenceAt = QPointF(44.5, 60.2 + i * 12.0);
        }
        for (int i = 0; i < 4; ++i) add(PartKind::ChipResistor, QRectF(104.0, 150.0 + i * 6.0, 1.4, 2.6));
        Part& gate = add(PartKind::Soic, QRectF(56.0, 140.0, 13.0, 6.0));
        gate.pins = 7;
        gate.marking = {QStringLiteral("HCT14")};
        gate.reference = QStringLiteral("U26");
        gate.referenceAt = QPointF(62.5, 134.8);
        // Pins 1–5 turn right at rows stacked upward with j, pin 5 highest at 150.5. They end on
        // vias at x 94 or 97, so the runs nest like the latch lines.
        for (int j = 1; j < 6; ++j) {
            const double x = evenPin(56.0, 13.0, 7, j);
            const double y = 150.5 + (5 - j) * 1.7;
            const QPointF end(94.0 + (j % 2) * 3.0, y);
            trace({QPointF(x, 146.0 + SoicLeadReach), QPointF(x, y - 1.5), QPointF(x + 1.5, y), end});
            via(end);
        }
        // Stubs run from the resistors' right ends at x 52 to vias; y 65.6 and 77.6 are the
        // centres of R1 and R2 (top + 1.6).
        for (int i = 0; i < 2; ++i) {
            const double y = 65.6 + i * 12.0;
            const QPointF end(60.0 + i * 3.0, y);
            trace({QPointF(52.0, y), end});
            via(end);
        }
        text(QStringLiteral("94V-0"), QPointF(40.0, 17.0), 3.8);
        text(QStringLiteral("E214790"), QPointF(40.0, 22.0), 3.8);
    }

    void addBranding()
    {
        text(QStringLiteral("QUORIN"), QPointF(446.0, 155.5), 13.0, Qt::AlignHCenter, true);
        text(QStringLiteral("MZ-QUINT"), QPointF(446.0, 171.0), 9.0, Qt::AlignHCenter, true);
        text(QStringLiteral("PCI DIGITAL I/O  5 x 24"), QPointF(446.0, 180.5), 4.4);
        text(QStringLiteral("REV. C   MADE IN USA"), QPointF(446.0, 187.0), 4.0);
        layout.silkscreenFrames.push_back(QRectF(402.0, 145.5, 88.0, 19.5));
    }

    void addPowerTraces()
    {
        // Power runs keep 4.5 inside the board edge. The first follows the bracket side and bottom
        // to x 105, and the second starts at 166. The gap holds the bridge's fingers 18 to 41 (x
        // 106.25 to 163.75).
        const double ring = 4.5;
        layout.powerTraces.push_back(
            {QPointF(Board::Left + ring + 1.0, 30.0), QPointF(Board::Left + ring + 1.0, Board::Bottom - ring - 2.0),
             QPointF(Board::Left + ring + 3.0, Board::Bottom - ring), QPointF(52.0, Board::Bottom - ring),
             QPointF(58.0, Board::Bottom - 8.5), QPointF(105.0, Board::Bottom - 8.5)});
        layout.powerTraces.push_back(
            {QPointF(166.0, Board::Bottom - 8.5), QPointF(216.0, Board::Bottom - 8.5),
             QPointF(219.5, Board::Bottom - ring - 0.5), QPointF(Board::Right - ring - 3.0, Board::Bottom - ring - 0.5),
             QPointF(Board::Right - ring, Board::Bottom - ring - 3.5),
             QPointF(Board::Right - ring, Board::Top + ring + 3.0),
             QPointF(Board::Right - ring - 3.0, Board::Top + ring), QPointF(525.0, Board::Top + ring)});
        via(QPointF(Board::Left + ring + 1.0, 30.0));
        via(QPointF(525.0, Board::Top + ring));
        // Vias run every 28 along the bottom from x 240 and every 26 down the right side from y
        // 40.
        for (double x = 240.0; x < 580.0; x += 28.0) via(QPointF(x, Board::Bottom - ring - 0.5));
        for (double y = 40.0; y < 200.0; y += 26.0) via(QPointF(Board::Right - ring, y));
        // Pull-down resistors and the bulk capacitor tie into the ground run along the bracket.
        for (double y : {65.6, 77.6})
            layout.powerTraces.push_back({QPointF(Board::Left + ring + 1.0, y), QPointF(37.0, y)});
        // Reaches (43, 115), the centre of C1.
        layout.powerTraces.push_back({QPointF(Board::Left + ring + 1.0, 115.0), QPointF(43.0, 115.0)});
    }

    // A point is clear only when it is at least 4 outside every part body and outside every
    // keep-out frame. It must also be at least 4 from every via and at least 2.2 from every signal
    // or power trace segment.
    bool clearOfEverything(QPointF p) const
    {
        for (const Part& part : layout.parts)
            if (part.body.adjusted(-4.0, -4.0, 4.0, 4.0).contains(p)) return false;
        for (const QRectF& frame : keepOut)
            if (frame.contains(p)) return false;
        for (const QPointF& v : layout.vias)
            if (QLineF(p, v).length() < 4.0) return false;
        for (const auto& list : {layout.signalTraces, layout.powerTraces})
            for (const QPolygonF& path : list)
                for (int i = 1; i < path.size(); ++i)
                    if (distanceToSegment(p, path[i - 1], path[i]) < 2.2) return false;
        return true;
    }

    // Ground stitching vias scattered over the open areas.
    void addStitchingVias()
    {
        // Stops at 70 vias or 4000 candidates, whichever comes first, so fewer than 70 may be
        // placed when room is short. Each placed via joins layout.vias and so pushes later
        // candidates at least 4 away.
        Rng rng(0x5EEDB0A2D);
        int placed = 0;
        for (int attempt = 0; attempt < 4000 && placed < 70; ++attempt) {
            const QPointF p(rng.uniform(Board::Left + 8.0, Board::Right - 8.0),
                            rng.uniform(Board::Top + 6.0, Board::Bottom - 6.0));
            if (!clearOfEverything(p)) continue;
            via(p);
            ++placed;
        }
    }

    BoardLayout layout;
    // The first frame encloses the branding frame and texts around x 402–490, y 145–187. The
    // second covers the 94V-0 and E214790 lines at x 40. The third is a strip across the top,
    // above the headers that start at y 35.
    const std::vector<QRectF> keepOut{QRectF(398.0, 142.0, 96.0, 50.0), QRectF(30.0, 10.0, 22.0, 16.0),
                                      QRectF(85.0, 3.0, 500.0, 30.0), QRectF(85.0, 55.0, 20.0, 20.0)};
};

} // namespace

// Builds a fresh layout on each call.
BoardLayout buildBoardLayout() { return LayoutBuilder().build(); }
