#include "WindowShadow.h"

#include "PieceTiling.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The straight stretch between the corners of the cached patch. Blurring only mixes along an
// edge's normal there, so each of its columns (or rows) is the edge's profile, ready to stretch.
constexpr int stretch = 8;

// The length of the edge and middle pieces tiled along a shadow.
constexpr int tileLength = 64;

int cornerExtent(double cornerRadius)
{
    return WindowShadow::margin + int(std::ceil(cornerRadius)) + 1;
}

// Three box blurs approximate a Gaussian; run over the alpha channel only.
void boxBlurAlpha(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width(), h = image.height();
    std::vector<int> line(std::max(w, h));
    const auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // ARGB32 is stored as B, G, R, A bytes on the little-endian machines Qt runs on here.
            const auto alphaAt = [&](int i) -> uchar& {
                const int x = horizontal ? i : o, y = horizontal ? o : i;
                return image.scanLine(y)[x * 4 + 3];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = alphaAt(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[std::clamp(i, 0, inner - 1)];
            for (int i = 0; i < inner; ++i) {
                alphaAt(i) = uchar(sum / (2 * radius + 1));
                sum += line[std::min(i + radius + 1, inner - 1)] - line[std::max(i - radius, 0)];
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

} // namespace

WindowShadow::WindowShadow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QPixmap WindowShadow::ninePatch(const QColor& colour, int blurRadius, double cornerRadius)
{
    static QCache<QString, QPixmap> cache(8);
    const QString key = QStringLiteral("%1/%2/%3").arg(colour.name(QColor::HexArgb)).arg(blurRadius).arg(cornerRadius);
    if (QPixmap* cached = cache.object(key))
        return *cached;

    // A rounded rectangle with room for its corners and a straight piece of every edge, blurred
    // once; the straight pieces stretch along the window's sides.
    const int side = 2 * cornerExtent(cornerRadius) + stretch;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), cornerRadius, cornerRadius);
    }
    // Three passes of a box of radius r spread like a Gaussian of deviation about r; the blur
    // radius of the look is read as two deviations, as a soft shadow usually is.
    boxBlurAlpha(image, std::max(1, blurRadius / 2));
    QImage tinted(side, side, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter painter(&tinted);
        painter.drawImage(0, 0, image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), colour);
    }
    auto* pixmap = new QPixmap(QPixmap::fromImage(tinted));
    cache.insert(key, pixmap);
    return *pixmap;
}

void WindowShadow::follow(const QRect& windowFrame, const QColor& colour, int blurRadius, double cornerRadius,
                          int verticalOffset, bool windowOpaque)
{
    m_verticalOffset = verticalOffset;
    m_windowOpaque = windowOpaque;
    setGeometry(windowFrame.adjusted(-margin, -margin + verticalOffset, margin, margin + verticalOffset));
    if (colour != m_colour || blurRadius != m_blurRadius || cornerRadius != m_cornerRadius) {
        m_colour = colour;
        m_blurRadius = blurRadius;
        m_cornerRadius = cornerRadius;
        m_patch = ninePatch(colour, blurRadius, cornerRadius);
        cutPieces();
        update();
    }
}

QImage WindowShadow::stretchedPicture(const QSize& size, const QColor& colour, int blurRadius, double cornerRadius)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QPixmap patch = ninePatch(colour, blurRadius, cornerRadius);
    const int e = cornerExtent(cornerRadius);
    const QMargins fixed(e, e, e, e);
    qDrawBorderPixmap(&painter, picture.rect(), fixed, patch, patch.rect(), fixed);
    return picture;
}

void WindowShadow::cutPieces()
{
    // An edge piece repeats the profile across the middle of the patch's straight stretch, where
    // the corners' curve has least reach into a wide blur; tiling it draws the edge without any
    // scaling.
    const int e = cornerExtent(m_cornerRadius);
    const int mid = e + stretch / 2;
    const auto piece = [this](const QSize& size, const QRect& source) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(QRect(QPoint(), size), m_patch, source);
        return pixmap;
    };
    const int far = e + stretch;
    m_topEdge = piece({tileLength, e}, QRect(mid, 0, 1, e));
    m_bottomEdge = piece({tileLength, e}, QRect(mid, far, 1, e));
    m_leftEdge = piece({e, tileLength}, QRect(0, mid, e, 1));
    m_rightEdge = piece({e, tileLength}, QRect(far, mid, e, 1));
    m_middle = piece({tileLength, tileLength}, QRect(mid, mid, 1, 1));
}

void WindowShadow::paintEvent(QPaintEvent*)
{
    if (m_patch.isNull())
        return;
    QPainter painter(this);
    const int e = cornerExtent(m_cornerRadius);
    const int w = width(), h = height();
    if (w < 2 * e || h < 2 * e) {
        const QMargins fixed(e, e, e, e);
        qDrawBorderPixmap(&painter, rect(), fixed, m_patch, m_patch.rect(), fixed);
        return;
    }
    // Corners copied, edges and middle tiled from pieces cut once: plain copies with no scaling,
    // no clip and no helper threads, since this runs for every window on every step of a glide.
    const int far = e + stretch;
    painter.drawPixmap(0, 0, m_patch, 0, 0, e, e);
    painter.drawPixmap(w - e, 0, m_patch, far, 0, e, e);
    painter.drawPixmap(0, h - e, m_patch, 0, far, e, e);
    painter.drawPixmap(w - e, h - e, m_patch, far, far, e, e);
    PieceTiling::fill(painter, QRect(e, 0, w - 2 * e, e), m_topEdge);
    PieceTiling::fill(painter, QRect(e, h - e, w - 2 * e, e), m_bottomEdge);
    PieceTiling::fill(painter, QRect(0, e, e, h - 2 * e), m_leftEdge);
    PieceTiling::fill(painter, QRect(w - e, e, e, h - 2 * e), m_rightEdge);
    // An opaque window covers the whole middle: the corners' reach lies inside its border.
    if (!m_windowOpaque)
        PieceTiling::fill(painter, QRect(e, e, w - 2 * e, h - 2 * e), m_middle);
}
