/*
 * Steps a whole number with two auto-repeating arrow buttons, or with the Up and Down keys of a
 * joined line edit. Clicks and keys both end in stepBy(), which starts from the edit's text or
 * from m_position, hands the clamped sum to setPosition() and writes the result back to the edit.
 * setPosition() signals a change but leaves the edit's text alone.
 */
#include "ui/UpDown.h"

#include "engine/GallerySettings.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace tovi {

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        arrow->setFixedWidth(16);
        layout->addWidget(arrow);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UpDown::setBuddy(QLineEdit* edit)
{
    if (m_edit)
        m_edit->removeEventFilter(this);
    m_edit = edit;
    if (m_edit) {
        m_edit->installEventFilter(this);
        // As tall as the edit it is joined to.
        setFixedHeight(m_edit->sizeHint().height());
    }
}

void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, since std::clamp needs ordered bounds:
    // setRange(5, 3) gives 5 to 5.
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
}

void UpDown::setPosition(int position)
{
    position = std::clamp(position, m_minimum, m_maximum);
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged(m_position);
}

void UpDown::setStepperName(const QString& name)
{
    setAccessibleName(name);
    m_up->setAccessibleName(name + QStringLiteral(" up"));
    m_down->setAccessibleName(name + QStringLiteral(" down"));
}

void UpDown::stepBy(int steps)
{
    if (!isEnabled())
        return;
    int start = m_position;
    if (m_edit) {
        const int typed = readIntegerText(m_edit->text(), INT_MIN);
        if (typed >= m_minimum && typed <= m_maximum)
            start = typed;
    }
    // Added in 64 bits, as a start near INT_MAX plus the steps would overflow int before the
    // clamp.
    setPosition(static_cast<int>(
        std::clamp<qint64>(qint64(start) + steps, m_minimum, m_maximum)));
    // Written even when setPosition() saw no change: with m_position 41 and 40 typed, a step up
    // leaves 41, but the edit must still go from 40 to 41.
    if (m_edit)
        m_edit->setText(QString::number(m_position));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Consumed even when disabled or at a limit, so the edit does not act on the key too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tovi
