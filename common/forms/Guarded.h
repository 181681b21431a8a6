#pragma once
// Runs an action of a window: a silent abort ends it quietly, any other exception is shown in a
// message box over parent. Nothing throws through Qt's event loop.
#include <functional>

class QWidget;

void RunGuarded(QWidget* parent, const std::function<void()>& action);
