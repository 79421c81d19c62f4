#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

enum class Key { Left, Right, A, D, Escape, Backspace, Return, Count };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};  // pixels, origin top-left
};

// What the player's fingers, mouse and keys do this frame. The backend (or the headless
// driver) feeds raw state; the game reads it. Positions are in screen pixels, origin top-left.
class Input {
public:
    // Fed by the platform layer.
    void SetScreenSize(int w, int h) { screen_ = glm::ivec2(w > 0 ? w : 1, h > 0 ? h : 1); }
    // A pointer that goes up and down again before the next frame (a quick re-touch, or a new
    // finger taking over) is still a release and a fresh press in that frame: it is not folded
    // into "held" and lost.
    void SetPointer(bool down, const glm::vec2& position) {
        if (pointerDown_ && !down) {
            liftedSinceFrame_ = true;
            liftPosition_ = pointer_;
        }
        pointerDown_ = down;
        pointer_ = position;
    }
    void SetPointerPosition(const glm::vec2& position) { pointer_ = position; }
    void SetTouches(const std::vector<Touch>& touches) { touches_ = touches; }
    void SetKey(Key k, bool down) { keys_[static_cast<int>(k)] = down; }
    // Text typed since the last frame (UTF-8), from the platform's text input.
    void AddTypedText(std::string_view utf8) { typed_.append(utf8); }
    // Text fields that are focused ask for text input: on a phone the platform then shows the
    // on-screen keyboard, and hides it when none asks any more.
    void RequestTextInput(bool on) {
        textInputRequests_ = on ? textInputRequests_ + 1 : (textInputRequests_ > 0 ? textInputRequests_ - 1 : 0);
    }
    bool textInputWanted() const { return textInputRequests_ > 0; }

    void BeginFrame() {
        const bool retouched = wasDown_ && pointerDown_ && liftedSinceFrame_;
        pressedThisFrame_ = pointerDown_ && (!wasDown_ || retouched);
        releasedThisFrame_ = wasDown_ && (!pointerDown_ || retouched);
        releasePosition_ = retouched ? liftPosition_ : pointer_;
        liftedSinceFrame_ = false;
        for (int i = 0; i < static_cast<int>(Key::Count); ++i) keyPressed_[i] = keys_[i] && !keysBefore_[i];
    }
    void EndFrame() {
        wasDown_ = pointerDown_;
        typed_.clear();
        for (int i = 0; i < static_cast<int>(Key::Count); ++i) keysBefore_[i] = keys_[i];
    }

    // Read by the game.
    glm::vec2 mousePosition() const { return pointer_; }
    bool pointerHeld() const { return pointerDown_; }
    bool pointerPressed() const { return pressedThisFrame_; }
    bool pointerReleased() const { return releasedThisFrame_; }
    // Where the released pointer was lifted: the pointer's position, unless it went down
    // again elsewhere in the same frame (then both pointerReleased and pointerPressed hold).
    glm::vec2 pointerReleasePosition() const { return releasePosition_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
    bool GetKey(Key k) const { return keys_[static_cast<int>(k)]; }
    bool GetKeyDown(Key k) const { return keyPressed_[static_cast<int>(k)]; }
    const std::string& typedText() const { return typed_; }
    glm::ivec2 screenSize() const { return screen_; }
    int screenWidth() const { return screen_.x; }
    int screenHeight() const { return screen_.y; }

private:
    glm::ivec2 screen_{1080, 1920};
    glm::vec2 pointer_{0.0f};
    bool pointerDown_ = false;
    bool wasDown_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool liftedSinceFrame_ = false;  // went up since the last BeginFrame
    glm::vec2 liftPosition_{0.0f};
    glm::vec2 releasePosition_{0.0f};
    std::vector<Touch> touches_;
    std::string typed_;
    int textInputRequests_ = 0;
    bool keys_[static_cast<int>(Key::Count)] = {};
    bool keysBefore_[static_cast<int>(Key::Count)] = {};
    bool keyPressed_[static_cast<int>(Key::Count)] = {};
};

}  // namespace eng
