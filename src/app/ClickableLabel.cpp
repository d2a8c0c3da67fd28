/*
 * Follows a left-button press through its moves to the release, telling a click from a drag.
 * Presses, moves and releases are ignored so they also reach the parent, while a left double click
 * is reported and not passed on.
 */
#include "ClickableLabel.h"

#include <QApplication>
#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragged = false;
        m_pressPoint = event->globalPosition();
    }
    event->ignore();
}

void ClickableLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Once the pointer has travelled the drag distance (Manhattan length) the press counts as a
    // drag and stays one until release.
    if (m_pressed && (event->globalPosition() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance())
        m_dragged = true;
    event->ignore();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A click also needs the release inside the label; releasing outside cancels it.
        const bool click = m_pressed && !m_dragged && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (click)
            emit clicked();
    }
    event->ignore();
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
