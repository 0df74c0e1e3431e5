#pragma once
// One question's text: a view into the bytes a load read (a block the bank keeps), or
// bytes of its own once something else is assigned to it.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace tfquiz {

class QuestionText {
 public:
  QuestionText() = default;
  QuestionText(const QuestionText& other) { *this = other; }
  QuestionText& operator=(const QuestionText& other) {
    if (this != &other) {
      if (other.ownsBytes_) {
        *this = other.view_;
      } else {
        View(other.view_);
      }
    }
    return *this;
  }
  QuestionText& operator=(std::string_view bytes) {
    std::string copy(bytes);  // bytes may lie in this text's own
    owned_.swap(copy);
    view_ = owned_;
    ownsBytes_ = true;
    return *this;
  }

  // Views bytes that outlive this text (the bank's blocks); gives back its own.
  void View(std::string_view bytes) noexcept {
    std::string().swap(owned_);
    view_ = bytes;
    ownsBytes_ = false;
  }
  // Copies the viewed bytes into its own, so that their block can go.
  void KeepOwnCopy() {
    if (!ownsBytes_) *this = view_;
  }

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }  // NOLINT: reads as the bytes it holds
  size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  bool ownsBytes() const { return ownsBytes_; }

  friend bool operator==(const QuestionText& text, std::string_view bytes) {
    return text.view_ == bytes;
  }
  friend bool operator==(const QuestionText& left, const QuestionText& right) {
    return left.view_ == right.view_;
  }
  friend std::ostream& operator<<(std::ostream& out, const QuestionText& text) {
    return out << text.view_;
  }

 private:
  std::string_view view_;
  std::string owned_;
  bool ownsBytes_ = false;
};

}  // namespace tfquiz
