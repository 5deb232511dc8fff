#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tovi {

// Two arrows beside a free-text edit: they step a position (1 to 100 unless set) and
// write it into the edit. The edit keeps whatever is typed; stepping starts from the
// edit's number when that is one in range. Up and Down in the edit step too.
class UpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)

public:
    explicit UpDown(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* edit);
    QLineEdit* buddy() const { return m_edit; }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum) { setRange(minimum, m_maximum); }
    void setMaximum(int maximum) { setRange(m_minimum, maximum); }
    int position() const { return m_position; }
    void setPosition(int position);

    // Names the widget and its two arrows for screen readers ("Columns up"...).
    void setStepperName(const QString& name);

    void stepBy(int steps);

signals:
    void positionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_minimum = 1;
    int m_maximum = 100;
    int m_position = 1;
};

} // namespace tovi
