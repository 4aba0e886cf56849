/*
 * Keeps the icon as one table of polylines on a square canvas and renders it two ways: as SVG
 * text, and with QPainter into an image or through an icon engine. Both renderers walk the table
 * in order, so a later shape lies over an earlier one and a changed point shows in both. Round
 * caps and joins and the handling of an empty fill are written out in each renderer, so a change
 * to them must be made twice.
 */
#include "app_icon.h"

#include <QColor>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace qevxml {
namespace {

// Side of the square the points are given in; the SVG viewBox and the painter's scale both come
// from it.
constexpr double kCanvas = 256;

struct Shape {
    // Needs at least one point: PaintShapes takes front() and subspan(1), which are undefined on
    // an empty vector.
    std::vector<QPointF> points;
    bool closed;
    std::string_view fill;  // empty: none
    std::string_view stroke;
    // In canvas units, so it scales with the icon: 10 becomes 1.25 pixels at 32 x 32.
    double strokeWidth;
};

const std::vector<Shape>& IconShapes() {
    static const std::vector<Shape> shapes = {
        // The page, and its folded corner.
        {{{48, 20}, {160, 20}, {208, 68}, {208, 236}, {48, 236}}, true, "#fdfdfd", "#33597f", 10},
        {{{160, 20}, {160, 68}, {208, 68}}, true, "#c9d9ea", "#33597f", 10},
        // < / >
        {{{104, 108}, {72, 144}, {104, 180}}, false, "", "#d4622a", 16},
        {{{142, 100}, {118, 188}}, false, "", "#33597f", 12},
        {{{156, 108}, {188, 144}, {156, 180}}, false, "", "#d4622a", 16},
    };
    return shapes;
}

QString SvgPathData(const Shape& shape) {
    QStringList parts;
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        // The folded corner comes out as "M160 20 L160 68 L208 68 Z".
        parts << QStringLiteral("%1%2 %3")
                     .arg(i == 0 ? QLatin1Char('M') : QLatin1Char('L'))
                     .arg(shape.points[i].x())
                     .arg(shape.points[i].y());
    }
    if (shape.closed) {
        parts << QStringLiteral("Z");
    }
    return parts.join(u' ');
}

}  // namespace

QString AppIconSvg() {
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                      "viewBox=\"0 0 %1 %1\">\n")
                      .arg(kCanvas);
    for (const Shape& shape : IconShapes()) {
        svg +=
            QStringLiteral(
                "  <path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" "
                "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n")
                .arg(SvgPathData(shape),
                     shape.fill.empty() ? QStringLiteral("none") : QString::fromLatin1(shape.fill),
                     QString::fromLatin1(shape.stroke), QString::number(shape.strokeWidth));
    }
    return svg + QStringLiteral("</svg>\n");
}

namespace {

// Width and height scale separately, so a target that is not square would stretch the drawing;
// both callers pass a square.
void PaintShapes(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating before scaling keeps the offset in the target's units; the other way round it
    // would be scaled too.
    painter.translate(target.topLeft());
    painter.scale(target.width() / kCanvas, target.height() / kCanvas);
    for (const Shape& shape : IconShapes()) {
        QPainterPath path(shape.points.front());
        for (const QPointF& point : std::span(shape.points).subspan(1)) {
            path.lineTo(point);
        }
        if (shape.closed) {
            path.closeSubpath();
        }
        QPen pen{QColor(QString::fromLatin1(shape.stroke))};
        pen.setWidthF(shape.strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Set anew for each shape, or the open strokes would be filled with the colour of the
        // shape before them.
        painter.setBrush(shape.fill.empty() ? QBrush(Qt::NoBrush)
                                            : QBrush(QColor(QString::fromLatin1(shape.fill))));
        painter.drawPath(path);
    }
    painter.restore();
}

// Draws at whatever size is asked for, and only when asked: a start with the theme icon
// installed draws nothing.
class DrawnIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/,
               QIcon::State /*state*/) override {
        // The largest square that fits, centred: a 40 x 24 rectangle at the origin gives side 24
        // at x 8. Dividing by 2.0 keeps an odd leftover's half pixel.
        const int side = std::min(rect.width(), rect.height());
        PaintShapes(*painter, QRectF(rect.x() + (rect.width() - side) / 2.0,
                                     rect.y() + (rect.height() - side) / 2.0, side, side));
    }
    // Qt's own would leave the pixmap's background undefined.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new DrawnIconEngine; }
    // The sizes a window system is handed (X11's _NET_WM_ICON, for one).
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        return {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    }
};

}  // namespace

QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the shapes leave the area around the page
    // unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintShapes(painter, QRectF(0, 0, size, size));
    return image;
}

QIcon AppIcon(const QString& themeName) {
    // QIcon takes ownership of the engine.
    return QIcon::fromTheme(themeName, QIcon(new DrawnIconEngine));
}

}  // namespace qevxml
