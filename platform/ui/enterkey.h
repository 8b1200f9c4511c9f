#pragma once

class QEvent;

// A press of Return or of the keypad's Enter: the operators use the two alike.
bool isEnter(const QEvent *event);
