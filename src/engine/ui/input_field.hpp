#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/pointer_handler.hpp"
#include "engine/input/text_receiver.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/handler_registry.hpp"

namespace qm {

class Label;

// One line of typed text. A tap focuses it; typed text (from the platform's text input) and
// Backspace edit it; Enter or a tap elsewhere ends the edit and fires onEndEdit. The text is
// shown by a child label ("Text" unless `textComponent` names one) and, while empty, the
// placeholder label ("Placeholder" unless `placeholder` names one) is shown instead.
//
// Scene fields: text, characterLimit (0: none), interactable, password, textComponent,
// placeholder, caretColor, onEndEdit, onValueChanged.
class InputField : public Component, public PointerHandler, public TextReceiver {
  public:
    using Listener = std::function<void(const std::string&)>;

    const char* typeName() const override { return "InputField"; }
    void readFields(FieldReader& r) override;
    void awake() override;
    bool isDrawable() const override { return focused_; }
    void draw(RenderContext& ctx) override;
    bool wantsPointer() const override { return interactable_; }
    void onDisable() override;

    void onPointerDown(const PointerEvent& e) override;
    void onTextInput(std::string_view utf8) override;
    void onBackspace() override;
    void onFocusLost() override;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) without firing onEndEdit.
    void setText(std::string text);
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool isFocused() const { return focused_; }
    bool password() const { return password_; }
    void setPassword(bool on);
    Label* textComponent() const { return textLabel_; }
    Label* placeholder() const { return placeholder_; }
    void setLabels(Label* text, Label* placeholder);

    void addEndEditListener(Listener fn) { endEdit_.push_back(std::move(fn)); }
    void addValueChangedListener(Listener fn) { valueChanged_.push_back(std::move(fn)); }

    HandlerBinding onEndEdit, onValueChanged;
    Color caretColor = Color::rgb(40, 40, 40);

  private:
    void refresh();
    void changed();

    std::string text_;
    int characterLimit_ = 0;
    bool interactable_ = true;
    bool password_ = false;
    bool focused_ = false;
    Label* textLabel_ = nullptr;
    Label* placeholder_ = nullptr;
    PointerInput* input_ = nullptr;
    std::vector<Listener> endEdit_, valueChanged_;
};

}  // namespace qm
