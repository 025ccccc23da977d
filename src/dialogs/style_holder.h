#pragma once

// frmScale: the hidden holder of the pressed token's arrow style, and the window
// that carries the formation selector.

#include "platform/form.h"

namespace velkaro {

class MainWindow;

class StyleHolder : public Form {
public:
    explicit StyleHolder(MainWindow& main);
    MainWindow& main;
    // Controls are added by the style holder and formation selector code.
};

// Loads frmScale if it is not loaded.
StyleHolder& loadStyleHolder(MainWindow& w);
// Unloads frmScale.
void unloadStyleHolder(MainWindow& w);
void loadattributes(MainWindow& w, int index);

} // namespace velkaro
