/*
 * Edits a single string at its end and mirrors it into a text label and a placeholder label. A
 * pointer down takes the focus, after which onTextInput and onBackspace change text_ and call
 * changed, which refreshes the labels before telling the scene binding and the listeners.
 * onFocusLost ends the edit and reports the final text. The field itself draws just the caret,
 * placed from the text label's layout.
 */
#include "engine/ui/input_field.hpp"

#include "engine/input/pointer_input.hpp"
#include "engine/render/render_context.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_color.hpp"

namespace qm {

namespace {

std::string cutTo(std::string_view s, int limit) {
    // A limit of zero or less means no limit.
    if (limit <= 0) return std::string(s);
    return std::string(utf8::prefix(s, static_cast<size_t>(limit)));
}

}  // namespace

void InputField::readFields(FieldReader& r) {
    r.field("text", text_);
    r.field("characterLimit", characterLimit_);
    r.field("interactable", interactable_);
    r.field("password", password_);
    r.field("caretColor", caretColor);
    if (r.has("textComponent")) r.ref("textComponent", textLabel_);
    if (r.has("placeholder")) r.ref("placeholder", placeholder_);
    r.handler("onEndEdit", onEndEdit);
    r.handler("onValueChanged", onValueChanged);
    // Cut after both fields are read, since the text is read before its limit.
    text_ = cutTo(text_, characterLimit_);
}

void InputField::awake() {
    // A label already set by a field reference wins; the child lookup by name is the fallback.
    // Either label may stay null, and refresh then skips it.
    if (!textLabel_)
        if (SceneObject* o = object().findChild("Text")) textLabel_ = o->getComponent<Label>();
    if (!placeholder_)
        if (SceneObject* o = object().findChild("Placeholder"))
            placeholder_ = o->getComponent<Label>();
    refresh();
}

void InputField::setLabels(Label* text, Label* placeholder) {
    textLabel_ = text;
    placeholder_ = placeholder;
    refresh();
}

void InputField::refresh() {
    if (textLabel_) {
        std::string shown;
        if (password_) {
            // One star for each character counted by utf8::length, not for each byte.
            for (size_t i = 0, n = utf8::length(text_); i < n; ++i) shown += '*';
        } else {
            shown = text_;
        }
        // Typed text is shown as typed, never read as tags.
        textLabel_->setRichText(false);
        textLabel_->setText(shown);
    }
    if (placeholder_) placeholder_->object().setActive(text_.empty());
    SceneObject::markDirty();
}

void InputField::changed() {
    refresh();
    onValueChanged();
    // A copy, so a listener may add another while the loop runs. A listener may also call setText,
    // which comes back here; the equality check there ends the recursion once the text settles.
    // Listeners later in the loop then receive the newer text.
    auto copy = valueChanged_;
    for (auto& fn : copy) fn(text_);
}

void InputField::setText(std::string text) {
    text = cutTo(text, characterLimit_);
    // Compared after cutting: with limit 3 and text "abc", setting "abcd" changes nothing and
    // fires nothing.
    if (text == text_) return;
    text_ = std::move(text);
    changed();
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit;
    // Cuts the current text again, and reports a change only if that shortened it.
    setText(text_);
}

void InputField::setPassword(bool on) {
    password_ = on;
    refresh();
}

void InputField::onPointerDown(const PointerEvent& e) {
    if (!interactable_ || !e.input) return;
    // Kept so onDisable can give the focus back.
    input_ = e.input;
    focused_ = true;
    e.input->setFocus(this, this);
    SceneObject::markDirty();
}

void InputField::onTextInput(std::string_view typed) {
    if (!focused_) return;
    // One line: control characters and line breaks are dropped.
    std::string clean;
    for (size_t pos = 0; pos < typed.size();) {
        char32_t cp = utf8::next(typed, pos);
        if (cp < 0x20 || cp == 0x7F) continue;
        utf8::append(clean, cp);
    }
    if (clean.empty()) return;
    // Input past the limit is lost from its end: with limit 5, "abcd" plus "xyz" becomes "abcdx".
    // A full field yields the same text and fires nothing.
    std::string next = cutTo(text_ + clean, characterLimit_);
    if (next == text_) return;
    text_ = std::move(next);
    changed();
}

void InputField::onBackspace() {
    if (!focused_ || text_.empty()) return;
    text_ = utf8::dropLast(text_);
    changed();
}

void InputField::onFocusLost() {
    if (!focused_) return;
    // Cleared before the callbacks, so handlers see the field unfocused and a repeated call
    // returns at once.
    focused_ = false;
    input_ = nullptr;
    SceneObject::markDirty();
    onEndEdit();
    auto copy = endEdit_;
    for (auto& fn : copy) fn(text_);
}

void InputField::onDisable() {
    // Releases the focus only while this field still holds it; otherwise another receiver would
    // lose it.
    if (focused_ && input_ && input_->focus() == this) input_->clearFocus();
    focused_ = false;
}

void InputField::draw(RenderContext& ctx) {
    // The caret: after the last character of the shown text.
    if (!textLabel_) return;
    SceneObject& lo = textLabel_->object();
    const TextLayout& l = textLabel_->layout();
    Rect box = lo.localRect();
    // Prefers the size the layout settled on, which best fit may have changed, over the label's
    // requested size.
    float size =
        static_cast<float>(l.fontSize > 0 ? l.fontSize : static_cast<int>(textLabel_->fontSize()));
    float x = 0.f, y = 0.f;
    if (!l.runs.empty()) {
        const TextRun& last = l.runs.back();
        x = box.min.x + last.position.x + last.size.x;
        y = box.min.y + last.position.y;
    } else {
        float ax = textLabel_->hAlign() == HAlign::Left     ? 0.f
                   : textLabel_->hAlign() == HAlign::Center ? 0.5f
                                                            : 1.f;
        float ay = textLabel_->vAlign() == VAlign::Top      ? 0.f
                   : textLabel_->vAlign() == VAlign::Middle ? 0.5f
                                                            : 1.f;
        x = box.min.x + box.size().x * ax;
        // With no runs to follow, the caret goes where a first line would start, taking a line as
        // 1.2 times the font size. In a box 40 high with size 20 and middle alignment, y is (40 -
        // 24) * 0.5 = 8.
        y = box.min.y + (box.size().y - size * 1.2f) * ay;
    }
    Affine m = lo.worldMatrix();
    Color c = finalColor(object(), caretColor);
    // The caret spans 0.1 to 1.1 of the font size, leaving equal margins in the 1.2 line. The
    // points are in the label's space, hence the label's matrix.
    ctx.drawLine(m.apply({x + 1.f, y + size * 0.1f}), m.apply({x + 1.f, y + size * 1.1f}), 2.f, c);
}

}  // namespace qm
