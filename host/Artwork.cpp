/*
 * Paints icons, logos and backgrounds with QPainter, without loading image files. For a tool icon,
 * tileColour() picks the ground, iconTile() paints it and drawGlyph() adds the white figure in a
 * 32 by 32 space. emblem() paints the round badge that the window icon, the welcome logo, the
 * dialog background and the about picture reuse, each at its own size. Every call paints anew and
 * nothing is cached. The results are QPixmaps and need the GUI application object to exist first.
 */
#include "Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace granary::host::artwork {

namespace {

const QColor kBlue(0x1f, 0x5f, 0xa8);
const QColor kBlueDark(0x16, 0x45, 0x7c);
const QColor kBlueLight(0x4a, 0x8b, 0xd6);
const QColor kGold(0xe0, 0xa8, 0x2e);
const QColor kGoldLight(0xf5, 0xd0, 0x72);
const QColor kGreen(0x2f, 0x8f, 0x5b);
const QColor kOrange(0xe0, 0x7a, 0x2b);
const QColor kGrey(0x6b, 0x77, 0x85);
const QColor kRed(0xc0, 0x44, 0x3c);

// The families are tried in order, Chinese ones first, because the titles are Chinese. The size is
// in pixels, so the text keeps its proportion to the pixel rectangles at any screen resolution.
QFont cjkFont(int pixelSize, int weight = QFont::Normal)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The content of a new QPixmap is undefined until it is filled; transparency keeps the corners
// around round shapes clear.
QPixmap canvas(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void antialiased(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

// One ear of wheat standing on its stem at (0, 0), pointing up (−y), length
// units tall; the caller rotates and places it.
void drawWheatEar(QPainter &painter, qreal length, const QColor &grain, const QColor &stem)
{
    painter.save();
    // Every measure is a fraction of length, so the ear scales as a whole: at length 100 the stem
    // is 92 tall and 3.5 wide.
    painter.setPen(QPen(stem, length * 0.035, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, -length * 0.92));
    painter.setPen(Qt::NoPen);
    painter.setBrush(grain);
    const int grains = 6;
    const qreal grainLength = length * 0.16;
    const qreal grainWidth = length * 0.085;
    for (int i = 0; i < grains; ++i) {
        // At length 100 the pairs sit at −38, −46.5 and so on up to −80.5. The step of 8.5 is
        // shorter than a grain of 16, so neighbouring grains overlap.
        const qreal y = -length * 0.38 - i * length * 0.085;
        for (int side : {-1, 1}) {
            painter.save();
            painter.translate(0, y);
            // The rotation turns about the point on the stem set by translate(), and side mirrors
            // both tilt and offset, so one piece of code draws the left and the right grain.
            painter.rotate(side * 28.0);
            painter.drawEllipse(
                QRectF(-grainWidth / 2 + side * grainWidth * 0.55, -grainLength, grainWidth, grainLength));
            painter.restore();
        }
    }
    // A single upright grain closes the tip. At length 100 it spans −97.8 to −81.8 and so stays
    // within the stated length.
    painter.drawEllipse(QRectF(-grainWidth / 2, -length * 0.38 - grains * length * 0.085 - grainLength * 0.55,
                               grainWidth, grainLength));
    painter.restore();
}

// Two crossed ears of wheat filling a square of side size centred on centre.
void drawWheatPair(QPainter &painter, QPointF centre, qreal size, const QColor &grain, const QColor &stem)
{
    for (qreal angle : {-18.0, 18.0}) {
        painter.save();
        // Moving before rotating makes both ears turn about one common foot below the centre. At
        // size 100 the foot is 45 below it, and an ear of 90 leaning by 18 degrees rises to about
        // 41 above it.
        painter.translate(centre.x(), centre.y() + size * 0.45);
        painter.rotate(angle);
        drawWheatEar(painter, size * 0.9, grain, stem);
        painter.restore();
    }
}

// A rounded tile with a top-to-bottom gradient of base, on which a white glyph
// is drawn in a 32 × 32 space.
QPixmap iconTile(const QColor &base, const std::function<void(QPainter &)> &glyph)
{
    const int size = 64; // drawn at twice the shown size for crisp edges
    QPixmap pixmap = canvas(size, size);
    QPainter painter(&pixmap);
    antialiased(painter);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, base.lighter(125));
    fill.setColorAt(1, base.darker(110));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), 13, 13);
    // A faint white sheen over the upper half of the tile, from y 4 to 32.
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawRoundedRect(QRectF(4, 4, size - 8, (size - 8) / 2.0), 11, 11);
    // The tile above is laid out in pixels, so the scale is set only now. One glyph unit is then
    // two pixels, and (16, 16) falls on the centre at (32, 32).
    painter.scale(size / 32.0, size / 32.0);
    // The painter still has no pen and the faint sheen brush here, so each glyph has to set its
    // own.
    glyph(painter);
    return pixmap;
}

// The width is in glyph units: 1.5 becomes 3 pixels on the 64 pixel tile.
QPen glyphPen(qreal width = 1.8)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawTicket(QPainter &p)
{
    QPainterPath ticket;
    ticket.addRoundedRect(QRectF(6, 9, 20, 14), 2, 2);
    QPainterPath notches;
    notches.addEllipse(QPointF(6, 16), 2.2, 2.2);
    notches.addEllipse(QPointF(26, 16), 2.2, 2.2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The circles are centred on the left and right edges at half height, so a half-round notch is
    // cut from each side and the tile shows through instead of a painted colour.
    p.drawPath(ticket.subtracted(notches));
}

// Drawn around (0, 0) and then moved to centre. The scale affects the stroke as well: at 0.8 the
// 1.6 wide pen becomes 1.28.
void drawYuan(QPainter &p, QPointF centre, qreal scale, const QColor &colour)
{
    p.save();
    p.translate(centre);
    p.scale(scale, scale);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(-3, -4), QPointF(0, 0));
    p.drawLine(QPointF(3, -4), QPointF(0, 0));
    p.drawLine(QPointF(0, 0), QPointF(0, 4.5));
    p.drawLine(QPointF(-2.6, 0.6), QPointF(2.6, 0.6));
    p.drawLine(QPointF(-2.6, 2.8), QPointF(2.6, 2.8));
    p.restore();
}

// A truck standing on the weighbridge deck; loaded trucks carry a heap of
// grain.
void drawTruckOnScale(QPainter &p, bool loaded, bool facingLeft)
{
    p.save();
    if (facingLeft) {
        // Mirrors everything that follows within the 32 units, x becoming 32 − x: the nose of the
        // cab at 27 lands at 5, and the truck faces left.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 24.5, 24, 2.5), 1, 1); // the deck
    p.drawRect(QRectF(6, 27, 2, 2.5));
    p.drawRect(QRectF(24, 27, 2, 2.5));
    p.setPen(glyphPen(1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(5.5, 13, 14, 7.5)); // the box
    QPainterPath cab;
    cab.moveTo(19.5, 20.5);
    cab.lineTo(19.5, 14);
    cab.lineTo(24.5, 14);
    cab.lineTo(27, 17.5);
    cab.lineTo(27, 20.5);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(Qt::white);
    // The wheels reach down to 21.8 + 1.9, and half the 1.5 pen brings them to 24.45, which meets
    // the deck at 24.5.
    p.drawEllipse(QPointF(10, 21.8), 1.9, 1.9);
    p.drawEllipse(QPointF(23.5, 21.8), 1.9, 1.9);
    if (loaded) {
        QPainterPath heap;
        heap.moveTo(6, 13);
        // The curve does not reach its control points: its top is at 13 / 4 + 6.5 × 3 / 4, about
        // 8.1.
        heap.cubicTo(8, 6.5, 17, 6.5, 19, 13);
        heap.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 236, 170));
        p.drawPath(heap);
    }
    p.restore();
}

void drawGlyph(QPainter &p, ToolIcon icon)
{
    // Without a default label a compiler can warn about a ToolIcon that has no figure here; such a
    // value would leave the tile empty.
    switch (icon) {
    case ToolIcon::TicketIssue:
    case ToolIcon::SaleTicket: {
        drawTicket(p);
        // The sign takes the ground colour that tileColour() gives the same icon, so it looks cut
        // out of the ticket. The two must be changed together.
        drawYuan(p, QPointF(16, 16), 1.0, icon == ToolIcon::TicketIssue ? kBlue : kOrange);
        break;
    }
    // The sale trucks face left and the others right; gross weighing shows a heap of grain, tare
    // weighing an empty box.
    case ToolIcon::WeighGross:
        drawTruckOnScale(p, true, false);
        break;
    case ToolIcon::WeighTare:
        drawTruckOnScale(p, false, false);
        break;
    case ToolIcon::SaleGross:
        drawTruckOnScale(p, true, true);
        break;
    case ToolIcon::SaleTare:
        drawTruckOnScale(p, false, true);
        break;
    case ToolIcon::Payment: {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(5, 10, 22, 13), 2, 2);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(16, 16.5), 4.6, 4.6);
        // drawYuan() restores the painter, so the bar below is again drawn without an outline.
        drawYuan(p, QPointF(16, 16.5), 0.8, Qt::white);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawRoundedRect(QRectF(7, 7, 18, 2), 1, 1);
        break;
    }
    case ToolIcon::Statistics: {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The three bars differ in height but all end at 26 (17 + 9, 11 + 15, 7 + 19), just above
        // the base line.
        p.drawRoundedRect(QRectF(7, 17, 4, 9), 1, 1);
        p.drawRoundedRect(QRectF(14, 11, 4, 15), 1, 1);
        p.drawRoundedRect(QRectF(21, 7, 4, 19), 1, 1);
        p.setPen(glyphPen(1.4));
        p.drawLine(QPointF(5, 27), QPointF(27, 27));
        break;
    }
    case ToolIcon::DataEntry: {
        p.setPen(glyphPen(1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(7, 7, 15, 19), 2, 2);
        p.drawLine(QPointF(10.5, 12), QPointF(18.5, 12));
        p.drawLine(QPointF(10.5, 16), QPointF(16, 16));
        p.drawLine(QPointF(10.5, 20), QPointF(14, 20));
        p.save();
        // The pencil is drawn upright around its own origin, with a gap of 0.5 between shaft and
        // point. The clockwise turn of 40 degrees swings the point to the lower left, towards the
        // written lines.
        p.translate(22.5, 19);
        p.rotate(40);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-1.6, -9, 3.2, 11));
        QPainterPath tip;
        tip.moveTo(-1.6, 2.5);
        tip.lineTo(1.6, 2.5);
        tip.lineTo(0, 5.5);
        tip.closeSubpath();
        p.drawPath(tip);
        p.restore();
        break;
    }
    case ToolIcon::Customisation: {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath gear;
        const QPointF c(16, 16);
        // Eight teeth at steps of 45 degrees reach from radius 10.5 in to 5.5. The ring covers 3.2
        // to 7.5, so they join it without a gap and stay clear of the hole.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45.0);
            p.drawRoundedRect(QRectF(-2.2, -10.5, 4.4, 5), 1, 1);
            p.restore();
        }
        gear.addEllipse(c, 7.5, 7.5);
        QPainterPath hole;
        hole.addEllipse(c, 3.2, 3.2);
        p.drawPath(gear.subtracted(hole));
        break;
    }
    case ToolIcon::Close: {
        p.setPen(glyphPen(2.2));
        p.setBrush(Qt::NoBrush);
        // Angles count in sixteenths of a degree, anticlockwise from three o'clock. The arc runs
        // from 120 through 300 degrees to 60, which leaves the top open for the upright stroke.
        p.drawArc(QRectF(8, 8.5, 16, 16), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 6), QPointF(16, 15));
        break;
    }
    }
}

QColor tileColour(ToolIcon icon)
{
    switch (icon) {
    case ToolIcon::TicketIssue:
    case ToolIcon::WeighGross:
    case ToolIcon::WeighTare:
        return kBlue;
    case ToolIcon::Payment:
        return kGreen;
    case ToolIcon::Statistics:
        return QColor(0x6a, 0x4c, 0xb3);
    case ToolIcon::SaleTicket:
    case ToolIcon::SaleTare:
    case ToolIcon::SaleGross:
    case ToolIcon::DataEntry:
        return kOrange;
    case ToolIcon::Customisation:
        return kGrey;
    case ToolIcon::Close:
        return kRed;
    }
    // Reached only by a value that is none of the enumerators above.
    return kGrey;
}

} // namespace

QIcon toolIcon(ToolIcon icon)
{
    // The icon holds one pixmap of 64 pixels, which QIcon scales down for smaller sizes. The glyph
    // function runs before iconTile() returns, and it holds icon by value.
    return QIcon(iconTile(tileColour(icon), [icon](QPainter &p) { drawGlyph(p, icon); }));
}

QPixmap emblem(int size)
{
    QPixmap pixmap = canvas(size, size);
    QPainter painter(&pixmap);
    antialiased(painter);
    // All measures are parts of size. At 100 the badge spans 3 to 97 and its rim, 3 wide and
    // centred on that edge, ends at 98.5, so nothing is cut off.
    const QRectF badge(size * 0.03, size * 0.03, size * 0.94, size * 0.94);
    // The light centre is moved up and to the left, at size 100 to (35, 30), which makes the badge
    // look lit from there.
    QRadialGradient fill(badge.center() - QPointF(size * 0.15, size * 0.2), size * 0.7);
    fill.setColorAt(0, kBlueLight);
    fill.setColorAt(1, kBlueDark);
    painter.setPen(QPen(kGoldLight, size * 0.03));
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    drawWheatPair(painter, QPointF(size / 2.0, size * 0.46), size * 0.62, kGoldLight, kGold);
    return pixmap;
}

QIcon windowIcon()
{
    return QIcon(emblem(64));
}

QPixmap welcomeBackground()
{
    const int width = 1600;
    const int height = 1000;
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    antialiased(painter);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    sky.setColorAt(0.62, QColor(0xe6, 0xee, 0xf7));
    sky.setColorAt(1, QColor(0xf3, 0xe7, 0xc8));
    // The opaque gradient covers the whole pixmap, so this one needs no transparent fill
    // beforehand.
    painter.fillRect(pixmap.rect(), sky);

    // Soft rolling fields along the bottom.
    for (int band = 0; band < 3; ++band) {
        QPainterPath field;
        // The bases lie at 740, 820 and 900. The wave moves them by at most 18, so the bands keep
        // their order.
        const qreal base = height * (0.74 + band * 0.08);
        field.moveTo(0, base);
        // 1600 is a multiple of 40, so the last point lies exactly on the right edge before the
        // outline turns down. The shift by band keeps the crests of the three fields from lining
        // up.
        for (int x = 0; x <= width; x += 40)
            field.lineTo(x, base + std::sin((x + band * 230) / 260.0) * 18.0);
        field.lineTo(width, height);
        field.lineTo(0, height);
        field.closeSubpath();
        QColor tone = QColor(0xe9, 0xc9, 0x7a);
        // The alpha values are 60, 95 and 130. Each band is filled to the bottom and lies over the
        // ones before, so the colour deepens downwards.
        tone.setAlpha(60 + band * 35);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tone);
        painter.drawPath(field);
    }
    // A few faint ears of wheat standing in the fields.
    const QColor grain(0xd4, 0xa2, 0x3c, 70);
    const QColor stem(0xc0, 0x92, 0x38, 60);
    for (int i = 0; i < 14; ++i) {
        painter.save();
        // The remainders vary place, tilt and height in a fixed pattern, so the picture is the
        // same each time. Ear 4, for example, stands at x 70 + 472 + 17 = 559, leans 8 degrees to
        // the right and is 150 long.
        painter.translate(70 + i * 118 + (i % 3) * 17, height * 0.97);
        painter.rotate(-8 + (i % 5) * 4);
        drawWheatEar(painter, 150 + (i % 4) * 22, grain, stem);
        painter.restore();
    }
    return pixmap;
}

QPixmap welcomeLogo()
{
    QPixmap pixmap = canvas(822, 80);
    QPainter painter(&pixmap);
    antialiased(painter);
    // The emblem is painted at exactly the size it is placed at, so it is not rescaled.
    painter.drawPixmap(QRect(8, 4, 72, 72), emblem(72));
    painter.setFont(cjkFont(40, QFont::Bold));
    painter.setPen(kBlueDark);
    // Both text rectangles end at the right edge of the picture: 96 + 726 and 98 + 724 are 822.
    painter.drawText(QRect(96, 0, 726, 52), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("穗川粮食购销管理系统"));
    painter.setFont(cjkFont(16));
    painter.setPen(kGrey);
    painter.drawText(QRect(98, 52, 724, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("收购  ·  称重  ·  结算  ·  销售  ·  统计"));
    return pixmap;
}

QPixmap dialogBackground(const QString &subject)
{
    const int width = 504;
    const int height = 260;
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    antialiased(painter);
    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    body.setColorAt(1, QColor(0xee, 0xf2, 0xf8));
    painter.fillRect(pixmap.rect(), body);

    // The emblem of 52 leaves 10 pixels above and below it in the band, and the gold line takes
    // the next three rows, 72 to 74.
    const int band = 72;
    QLinearGradient head(0, 0, width, band);
    head.setColorAt(0, kBlueDark);
    head.setColorAt(1, kBlueLight);
    painter.fillRect(QRect(0, 0, width, band), head);
    painter.fillRect(QRect(0, band, width, 3), kGold);
    painter.drawPixmap(QRect(18, 10, 52, 52), emblem(52));
    painter.setPen(Qt::white);
    painter.setFont(cjkFont(22, QFont::Bold));
    painter.drawText(QRect(84, 8, width - 100, 34), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("穗川粮食购销管理系统"));
    painter.setFont(cjkFont(14));
    painter.setPen(QColor(0xdc, 0xe8, 0xf7));
    painter.drawText(QRect(85, 40, width - 100, 24), Qt::AlignLeft | Qt::AlignVCenter, subject);

    // A faint ear of wheat in the lower left corner of the body.
    painter.save();
    // The foot is at y 254, and the ear of 150 leaning by 10 degrees rises to about 106, so it
    // stays below the head band.
    painter.translate(44, height - 6);
    painter.rotate(-10);
    drawWheatEar(painter, 150, QColor(0xd4, 0xa2, 0x3c, 55), QColor(0xc0, 0x92, 0x38, 50));
    painter.restore();
    painter.setPen(QColor(0xc8, 0xd2, 0xe0));
    painter.setBrush(Qt::NoBrush);
    // The outline runs along the edge of the rectangle; at the full width and height its right and
    // bottom lines would fall partly outside the pixmap.
    painter.drawRect(QRect(0, 0, width - 1, height - 1));
    return pixmap;
}

QPixmap aboutPicture()
{
    // Matches the 100 by 100 label of the about dialog, which therefore shows it unscaled.
    return emblem(100);
}

} // namespace granary::host::artwork
