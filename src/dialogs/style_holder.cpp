#include "dialogs/style_holder.h"

#include "app/main_window.h"

// Placeholder until this subsystem is built.
namespace velkaro {
StyleHolder::StyleHolder(MainWindow& main_) : Form("frmScale"), main(main_) {}
StyleHolder& loadStyleHolder(MainWindow& w)
{
    if (!w.frmScale)
        w.frmScale = std::make_unique<StyleHolder>(w);
    return *w.frmScale;
}
void unloadStyleHolder(MainWindow& w) { w.frmScale.reset(); }
void loadattributes(MainWindow&, int) {}
} // namespace velkaro
