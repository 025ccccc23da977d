/*
 * Holds the menus and their entries, and runs an entry's handler through choose(), whether it is
 * called directly or by a shortcut.
 */
#include "platform/menu_bar.h"

#include <algorithm>

namespace velkaro {

bool MenuEntry::choose()
{
    // True means the entry was enabled, even when it has no handler.
    if (!Enabled)
        return false;
    if (onChoose)
        onChoose();
    return true;
}

MenuEntry& Menu::add(MenuEntry& entry)
{
    entries_.push_back(&entry);
    return entry;
}

Menu& MenuBar::addMenu(std::string caption)
{
    menus_.push_back(std::make_unique<Menu>(std::move(caption)));
    return *menus_.back();
}

MenuEntry* MenuBar::find(const std::string& menuCaption, const std::string& entryCaption) const
{
    for (const auto& menu : menus_) {
        if (menu->Caption != menuCaption)
            continue;
        for (MenuEntry* entry : menu->entries())
            if (entry && entry->Caption == entryCaption)
                return entry;
    }
    return nullptr;
}

bool MenuBar::pressShortcut(const std::string& keys) const
{
    // The first entry holding the keys decides: if it is disabled the result is false, and later
    // entries with the same keys are not tried.
    for (const auto& menu : menus_)
        for (MenuEntry* entry : menu->entries())
            if (entry && std::ranges::find(entry->shortcuts, keys) != entry->shortcuts.end())
                return entry->choose();
    return false;
}

} // namespace velkaro
