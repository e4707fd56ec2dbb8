// The scene parser's tree: the values it keeps, and where it says malformed text goes wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/json_doc.h"

using namespace cd;

namespace {

TEST(JsonDoc, KeepsEveryValueAsNlohmannReadsIt) {
  std::string text = R"({"s": "a\"b\\c\u00e9\ud83d\ude00", "i": -42, "u": 18446744073709551615, "big": 123456789012345678901234,
      "f": 2.5e-3, "whole": 3.0, "t": true, "n": null, "list": [[], {}, [1, [2, {"deep": "x"}]]], "empty": ""})";
  // The document parses its own string, so text stays as written for the nlohmann parses it is
  // compared with.
  std::string copy = text;
  JsonDoc doc;
  std::string error;
  ASSERT_TRUE(doc.parse(copy, error)) << error;
  EXPECT_EQ(doc.root().toJson(), nlohmann::json::parse(text));
  JsonView root = doc.root();
  EXPECT_EQ(root.find("i").asInt(), -42);
  // This is 2^64 - 1: it fits an unsigned 64-bit integer but no signed one, so asInt64 has no
  // answer. The 24-digit number below fits neither and becomes a Float.
  EXPECT_EQ(root.find("u").kind(), JsonKind::Uint);
  EXPECT_FALSE(root.find("u").asInt64());
  EXPECT_EQ(root.find("big").kind(), JsonKind::Float);
  // A float converts to an integer only when nothing is lost: 3.0 does, 2.5e-3 does not.
  EXPECT_EQ(root.find("whole").asInt(), 3);
  EXPECT_FALSE(root.find("f").asInt());
  EXPECT_FALSE(root.find("missing"));
  EXPECT_EQ(root.find("list")[2][1][1].find("deep").asString(), "x");
  // The list has three elements, so index 3 is past the end and gives an empty view, as a missing
  // key does.
  EXPECT_FALSE(root.find("list")[3]);
  EXPECT_EQ(root.size(), 10u);
  // The same tree from a value made in code.
  JsonDoc fromCode = JsonDoc::fromJson(nlohmann::json::parse(text));
  EXPECT_EQ(fromCode.root().toJson(), nlohmann::json::parse(text));
}

TEST(JsonDoc, MalformedTextSaysLineAndColumn) {
  // With 512 levels allowed, the bracket at column 513 is the first one refused.
  std::string deep(600, '[');
  struct Case { std::string text; const char* message; };
  const Case cases[] = {
      {"{\n  \"objects\": [\n    {\"name\": \"A\"", "line 3, column "},
      {"{\n  \"objects\": [\n    {\"name\": \"A\"", "unexpected end of input"},
      {"{\"name\": \"a\\qb\"}", "line 1, column 13: syntax error while parsing value - invalid string: forbidden character after backslash"},
      {"{\n\"v\": [1, 1e400]}", "line 2, column 10: number overflow parsing '1e400'"},
      {"{\n  \"name\": \"A\",\n  \"tag\": \"x\",\n  \"name\": \"B\"\n}", "line 4, column 3: duplicate key \"name\""},
      {"{\"a\": {\"k\": 1, \"k\": 2}}", "line 1, column 16: duplicate key \"k\""},
      {deep, "line 1, column 513: nests deeper than 512 levels"},
      {"{} x", "line 1, column 4"},
      {"", "line 1, column 1"},
      {"\xff", "line 1, column 1"},
  };
  // Columns count from 1, and a duplicate is reported at the opening quote of the second key, not
  // at the first.
  for (const auto& c : cases) {
    std::string text = c.text, error;
    JsonDoc doc;
    EXPECT_FALSE(doc.parse(text, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n" << error;
  }
  // Many keys: duplicates are still found, and at the second one.
  std::string wide = "{";
  for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  wide += "\"k7\": 0}";
  JsonDoc doc;
  std::string error;
  EXPECT_FALSE(doc.parse(wide, error));
  EXPECT_NE(error.find("duplicate key \"k7\""), std::string::npos) << error;
  // The text is a single line, so the offset of the last "k7" plus one is its column. The closing
  // quote in the search keeps it from matching k70 to k79.
  EXPECT_NE(error.find("column " + std::to_string(wide.rfind("\"k7\"") + 1)), std::string::npos) << error;
}

}  // namespace
