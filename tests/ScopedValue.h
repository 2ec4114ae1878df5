#pragma once
// Gives a hook or a global another value for one scope and puts back what it
// found, also when an assertion leaves the test early. Two forms:
//
//   ScopedValue modal(TDataBoardFrame::RunModal, [](QDialog &) { return 0; });
//   ScopedValue source(SetBoardCurveSource, [](int) { return curve; });
//
// The first takes the variable itself; the second a setter that returns the
// value it replaced. Without a new value, the variable is only kept and put
// back at the end of the scope (for a test that changes it several times).

#include <functional>
#include <type_traits>
#include <utility>

class ScopedValue
{
public:
    template <typename T>
    requires(!std::is_function_v<T>) explicit ScopedValue(T &variable)
        : restore_([&variable, saved = variable]() mutable { variable = std::move(saved); })
    {
    }

    template <typename T, typename V>
    requires(!std::is_function_v<T>) ScopedValue(T &variable, V &&value) : ScopedValue(variable)
    {
        variable = std::forward<V>(value);
    }

    template <typename Old, typename Arg, typename V>
    ScopedValue(Old (*setter)(Arg), V &&value)
        : restore_([setter, saved = setter(std::forward<V>(value))]() mutable { setter(std::move(saved)); })
    {
    }

    ~ScopedValue() { restore_(); }
    ScopedValue(const ScopedValue &) = delete;
    ScopedValue &operator=(const ScopedValue &) = delete;

private:
    std::function<void()> restore_;
};
