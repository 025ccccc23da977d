#pragma once

// A window's menu bar, headless like the controls: menus of entries with a caption,
// shortcuts and an enabled state the behaviour sets; choosing an entry or pressing
// one of its shortcuts runs its handler. The Qt view builds a real menu bar from it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velkaro {

class MenuEntry {
public:
    // Shortcuts are written as "Ctrl+Shift+Z".
    explicit MenuEntry(std::string caption, std::vector<std::string> shortcuts = {})
        : Caption(std::move(caption)), shortcuts(std::move(shortcuts))
    {
    }
    MenuEntry(const MenuEntry&) = delete;
    MenuEntry& operator=(const MenuEntry&) = delete;

    std::string Caption;
    std::vector<std::string> shortcuts;
    bool Enabled = true;
    std::function<void()> onChoose;

    // Runs the handler as the user's choice would; a disabled entry does nothing.
    bool choose();
};

class Menu {
public:
    explicit Menu(std::string caption) : Caption(std::move(caption)) {}

    std::string Caption;

    MenuEntry& add(MenuEntry& entry);
    void addSeparator() { entries_.push_back(nullptr); }
    // The entries in order; nullptr is a separator.
    const std::vector<MenuEntry*>& entries() const { return entries_; }

private:
    std::vector<MenuEntry*> entries_;
};

class MenuBar {
public:
    Menu& addMenu(std::string caption);
    const std::vector<std::unique_ptr<Menu>>& menus() const { return menus_; }
    bool empty() const { return menus_.empty(); }

    // The entry as the user sees it, by the menu's and the entry's captions.
    MenuEntry* find(const std::string& menuCaption, const std::string& entryCaption) const;
    // Runs the entry that a key press with these keys ("Ctrl+Z") chooses.
    bool pressShortcut(const std::string& keys) const;

private:
    std::vector<std::unique_ptr<Menu>> menus_;
};

} // namespace velkaro
