#pragma once
// An NPC dialogue page cut into tokens: runs of plain text and links, in
// text order. The dialogue window fills one per page, shows text tokens as
// they are and link tokens as clickable links, and sends a clicked link's
// target back to the server.
//
// The text is GB2312: a byte with its high bit set starts a two-byte
// character that is copied unexamined, so a trail byte equal to "<", ">" or
// "#" never counts as markup. "#" outside a link opens or closes a colour
// block and stays in the text (the rich edit reads it); inside a colour
// block "<" and ">" are characters. A link is "<content>": the target runs
// from after the first "@" to the first space (to the end when the space
// comes first; empty without "@" or space), the number is read after the
// first "*" (-1 with fewer than two "*"), the shown text follows the last
// "*" (empty without "*"). A ">" without its "<" still closes a link made of
// what was gathered; a "<" inside a link gives the gathered part as text;
// an unterminated link ends as a text token.
//
// Any input is safe: the walk never reads past the text (a lead byte at the
// very end is kept alone). Game thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CNPCScript {
public:
  static constexpr uint32_t kText = 0;
  static constexpr uint32_t kLink = 1;

  struct Token {
    uint32_t kind = kText;
    std::string text;   // the plain text, or the text a link shows
    std::string target; // a link's target; empty for text
    int32_t number = 0; // a link's number or -1; 0 for text
  };

  CNPCScript() = default;
  virtual ~CNPCScript();

  // Appends the tokens of the text (the caller clears first).
  void Parse(std::string_view text);
  void Clear();
  int32_t GetTokenCount() const { return int32_t(tokens_.size()); }
  // The token at the index; null when the index is outside the list.
  const Token* GetToken(int32_t index) const;

  // A link token made from a link's content (brackets excluded).
  static Token MakeLink(std::string_view content);

private:
  std::vector<std::unique_ptr<Token>> tokens_;
};
