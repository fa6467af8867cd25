#pragma once
// Binds a button of a dialog, pop-up or list cell to a handler with a fixed argument:
//
//   ButtonExtension::AddEventListener(row->GetComponent<engine::Button>(), index,
//                                     [this](int i) { RowTapped(i); });
//
// The argument is copied when the listener is added, so a loop variable binds its value of
// that turn. Listeners add up: binding a button twice calls both handlers on each click.
#include <engine/UI.h>

#include <functional>
#include <type_traits>
#include <utility>

struct ButtonExtension {
  // Returns the listener's id on button->onClick (0 when there is no button).
  template <class T>
  static int AddEventListener(engine::Button* button, T param,
                              std::type_identity_t<std::function<void(T)>> OnClick) {
    if (button == nullptr) return 0;
    return button->onClick.Add([param = std::move(param), OnClick = std::move(OnClick)] {
      if (OnClick) OnClick(param);
    });
  }
};
