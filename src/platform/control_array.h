#pragma once

// A control array: elements addressed by index, created once at load. Reaching for
// an element that does not exist throws, as the window system would fail.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace velkaro {

template <typename C>
class ControlArray {
public:
    explicit ControlArray(std::string name) : name_(std::move(name)) {}

    C& create(int index)
    {
        auto& slot = elements_[index];
        slot = std::make_unique<C>(name_, index);
        return *slot;
    }
    C& operator[](int index) const
    {
        auto it = elements_.find(index);
        if (it == elements_.end())
            throw std::out_of_range("control array element " + name_ + "(" + std::to_string(index) + ") does not exist");
        return *it->second;
    }
    bool contains(int index) const { return elements_.count(index) != 0; }
    const std::string& name() const { return name_; }

    template <typename F>
    void forEach(F f) const
    {
        for (auto& [index, element] : elements_)
            f(index, *element);
    }

private:
    std::string name_;
    std::map<int, std::unique_ptr<C>> elements_;
};

} // namespace velkaro
