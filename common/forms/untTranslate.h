#pragma once
// Translates a form's texts through the current catalog, as they stand when called: window
// titles, tooltips, labels, buttons and check boxes, group boxes, tab captions, list, tree and
// combo items, column captions and menu actions. Texts without a translation stay as they are.
class QWidget;

void TranslateComponent(QWidget* root);
