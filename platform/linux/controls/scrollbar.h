// The scroll bar control's widget. Like a Win32 scroll bar it never moves by
// itself: a press on an arrow, in the trough or on the thumb, and the arrow,
// page, Home and End keys, only report scroll codes (SB_LINELEFT ...
// SB_ENDSCROLL) to its owner, which answers with SetScrollPos. While the
// thumb is dragged it follows the pointer and reports SB_THUMBTRACK with the
// position under it; the release reports SB_THUMBPOSITION and SB_ENDSCROLL.
// Held arrows and trough presses repeat, the trough only until the thumb
// reaches the pointer. The desktop's style draws it.
#pragma once

#include <QBasicTimer>
#include <QStyle>
#include <QWidget>

#include <functional>

class QStyleOptionSlider;

namespace kwt::controls {

class ScrollBarWidget : public QWidget {
public:
    // code is an SB_ value; position the thumb's for SB_THUMBTRACK and
    // SB_THUMBPOSITION, else 0.
    using Notify = std::function<void(int code, int position)>;

    ScrollBarWidget(Qt::Orientation orientation, Notify notify, QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    bool isTracking() const { return pressed_ == QStyle::SC_ScrollBarSlider; }

    // The position is kept inside the range, as Win32 keeps it.
    void setRange(int minimum, int maximum);
    void setPosition(int position);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initStyleOption(QStyleOptionSlider* option) const;
    QStyle::SubControl hitTest(const QPoint& point) const;
    int positionAt(const QPoint& point) const;
    void report(QStyle::SubControl control);
    void endPress();

    Qt::Orientation orientation_;
    Notify notify_;
    int minimum_ = 0;
    int maximum_ = 0;   // a new scroll bar's range is empty, as on Win32
    int position_ = 0;

    QStyle::SubControl pressed_ = QStyle::SC_None;   // what the held button went down on
    bool pointerOnPressed_ = false;
    QPoint pointer_;
    int grabOffset_ = 0;      // from the thumb's leading edge to where it was grabbed
    int trackPosition_ = 0;   // the thumb's place while it is dragged
    QBasicTimer repeat_;
};

}   // namespace kwt::controls
