/*
 * Paints the bevel with the caption taken out of the style option, then the icon by hand, then the
 * caption word-wrapped into areaLegenda. The icon and the caption share the same 3 by 2 pixel
 * inset.
 */
#include "BotaoComando.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace ui {

QRect BotaoComando::areaLegenda() const
{
    QRect r = rect().adjusted(3, 2, -3, -2);
    if (!icon().isNull() && !text().isEmpty())
        r.setLeft(r.left() + iconSize().width() + 2);
    return r;
}

void BotaoComando::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton op;
    initStyleOption(&op);
    const QString legenda = op.text;
    op.text.clear();
    style()->drawControl(QStyle::CE_PushButtonBevel, &op, &p, this);
    if (!op.icon.isNull()) {
        const QRect r = rect().adjusted(3, 2, -3, -2);
        const QSize s = op.iconSize;
        // Without a caption the icon is centred; with one it sits at the inset's left edge, where
        // areaLegenda leaves room for it.
        const int x = legenda.isEmpty() ? r.center().x() - s.width() / 2 : r.left();
        op.icon.paint(&p, QRect(QPoint(x, r.center().y() - s.height() / 2), s), Qt::AlignCenter,
                      isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    style()->drawItemText(&p, areaLegenda(), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, palette(),
                          isEnabled(), legenda, QPalette::ButtonText);
}

} // namespace ui
