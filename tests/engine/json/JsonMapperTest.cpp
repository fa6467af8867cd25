/*
 * Pins the exact text and error messages of the mapper that turns records into JSON and back.
 * Records list their members through QV_SERIALIZABLE or QV_RECORD_UNMARKED; a member whose type
 * uses the latter is skipped in both directions, though such a record still works as the root of a
 * call. The write tests mostly compare whole strings, so key order, spacing and float form are
 * part of what is fixed. The read tests look at the result of FromJson, which holds a value and an
 * error and is asked through ok(). The last tests cover JsonStringObject, which builds objects
 * whose values are all strings.
 */
#include <engine/Json.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Inner {
  int a = 0;
  std::string s;
  QV_SERIALIZABLE(Inner, a, s)
};

// Being unmarked matters only where this type is used as a member, a list element or a shared
// record of another record.
struct Hidden {
  int h = 0;
  QV_RECORD_UNMARKED(Hidden, h)
};

// Holds Inner and Hidden in the same three shapes: direct, in a vector and behind a shared_ptr.
// The hidden members are listed in the macro like the rest, so it is their type that keeps them
// out of the JSON.
struct Sample {
  int i = 0;
  float f = 0.0f;
  bool b = false;
  std::string s;
  std::vector<int> v;
  Inner inner;
  Hidden hidden;
  std::vector<Inner> list;
  std::vector<Hidden> hiddenList;
  // A null pointer is written as a zero record, {"a":0,"s":""}, not as null. Reading treats a
  // missing key or null as absent, so null does not survive being written and read back.
  std::shared_ptr<Inner> ref;
  std::shared_ptr<Hidden> hiddenRef;
  QV_SERIALIZABLE(Sample, i, f, b, s, v, inner, hidden, list, hiddenList, ref, hiddenRef)
};

struct Floats {
  float f = 0.0f;
  // Shows that vector elements follow the same number rules as a plain float member.
  std::vector<float> many;
  QV_SERIALIZABLE(Floats, f, many)
};

// An unmarked root with one marked and one unmarked member, to tell the rule for the root from the
// rule for its members.
struct UnmarkedRoot {
  std::string action;
  Inner data;
  Hidden skipped;
  QV_RECORD_UNMARKED(UnmarkedRoot, action, data, skipped)
};

struct Envelope {
  bool status = false;
  // A pointer lets the reader tell a reply without data from one whose data is an empty object.
  std::shared_ptr<Sample> data;
  QV_SERIALIZABLE(Envelope, status, data)
};

// ---- writing ------------------------------------------------------------------------------

TEST(JsonWrite, ZeroRecordIsCompactInDeclarationOrderAndSkipsUnmarkedMembers) {
  // Keys deliberately not alphabetical: the order must be the declaration order.
  EXPECT_EQ(engine::ToJson(Sample{}),
            R"({"i":0,"f":0.0,"b":false,"s":"","v":[],"inner":{"a":0,"s":""},"list":[],)"
            R"("ref":{"a":0,"s":""}})");
}

TEST(JsonWrite, FilledRecord) {
  Sample x;
  x.i = -7;
  x.f = 2.5f;
  x.b = true;
  x.s = "q\"uote";
  x.v = {3, 1, 2};
  x.inner = {5, "in"};
  // The hidden members get non-zero values so that a leak would show in the text.
  x.hidden.h = 9;
  x.list = {{1, "x"}, {2, "y"}};
  x.hiddenList = {{4}};
  x.ref = std::make_shared<Inner>(Inner{8, "r"});
  x.hiddenRef = std::make_shared<Hidden>(Hidden{6});
  EXPECT_EQ(engine::ToJson(x),
            R"({"i":-7,"f":2.5,"b":true,"s":"q\"uote","v":[3,1,2],"inner":{"a":5,"s":"in"},)"
            R"("list":[{"a":1,"s":"x"},{"a":2,"s":"y"}],"ref":{"a":8,"s":"r"}})");
}

TEST(JsonWrite, FloatsUseTheirShortestForm) {
  struct Case {
    float value;
    const char* written;
  };
  // The shortest decimal that reads back as the same float is expected: 0.1f widened to double
  // would print as 0.10000000149011612. Whole values keep ".0", very large ones use an exponent,
  // and the last case is the largest finite float.
  const Case cases[] = {
      {0.1f, "0.1"},     {10.5f, "10.5"},  {-0.3f, "-0.3"},
      {100.0f, "100.0"}, {1e20f, "1e+20"}, {3.4028235e38f, "3.4028235e+38"},
  };
  for (const auto& c : cases) {
    Floats x;
    x.f = c.value;
    x.many = {c.value};
    const std::string w = c.written;
    EXPECT_EQ(engine::ToJson(x), "{\"f\":" + w + ",\"many\":[" + w + "]}") << c.written;
    const auto back = engine::FromJson<Floats>(engine::ToJson(x));
    ASSERT_TRUE(back.ok()) << back.error;
    // Exact comparison, with no tolerance: the short form must give back the identical float.
    EXPECT_EQ(back.value.f, c.value);
  }
}

TEST(JsonWrite, UnmarkedRootIsWrittenInFull) {
  UnmarkedRoot x;
  x.action = "ludoUpdate";
  x.data.a = 3;
  x.skipped.h = 1;
  // The root is written although its type is unmarked, but that does not extend to its members:
  // skipped is left out even with h = 1.
  EXPECT_EQ(engine::ToJson(x), R"({"action":"ludoUpdate","data":{"a":3,"s":""}})");
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
  Inner x;
  // The literal is split because a hex escape takes in all hex digits that follow it, and "b" is
  // one.
  x.s = std::string(
      "a\xff"
      "b");
  // The byte 0xFF cannot occur in UTF-8. It becomes U+FFFD, the three bytes EF BF BD, and the text
  // on both sides is kept.
  EXPECT_EQ(engine::ToJson(x),
            "{\"a\":0,\"s\":\"a\xEF\xBF\xBD"
            "b\"}");
}

TEST(JsonWrite, PrettyFormIsIndentedAndReadsBack) {
  Sample x;
  x.i = 4;
  x.list = {{1, "x"}};
  const std::string pretty = engine::ToJsonPretty(x);
  EXPECT_NE(pretty.find("\n  \"i\": 4"), std::string::npos) << pretty;
  const auto back = engine::FromJson<Sample>(pretty);
  ASSERT_TRUE(back.ok()) << back.error;
  // Compared as compact text, since x.ref is null and a null ref writes the same as a zero record.
  EXPECT_EQ(engine::ToJson(back.value), engine::ToJson(x));
}

// ---- reading ------------------------------------------------------------------------------

TEST(JsonRead, MissingKeysKeepZeroAndExtraKeysAreIgnored) {
  // Unknown keys are skipped both at the root and inside a list element, whatever is nested in
  // their values.
  const auto r = engine::FromJson<Sample>(
      R"({"b":true,"extra":{"deep":[1,2,{"x":null}]},"I":5,"list":[{"a":2,"zz":"?"}]})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.i, 0);  // "I" is not "i": keys match exactly
  EXPECT_TRUE(r.value.b);
  EXPECT_EQ(r.value.f, 0.0f);
  EXPECT_EQ(r.value.s, "");
  EXPECT_TRUE(r.value.v.empty());
  ASSERT_EQ(r.value.list.size(), 1u);
  EXPECT_EQ(r.value.list[0].a, 2);
  EXPECT_EQ(r.value.list[0].s, "");
  EXPECT_EQ(r.value.ref, nullptr);
}

TEST(JsonRead, FullRecordRoundTrips) {
  // The integers are the limits of a 32-bit int. The input spells é as a JSON escape; it is stored
  // as the bytes C3 A9 and written back as the character itself, while the newline is escaped
  // again.
  const std::string text =
      R"({"i":2147483647,"f":0.1,"b":true,"s":"\u00e9\n","v":[-2147483648,0],)"
      R"("inner":{"a":1,"s":"x"},"list":[{"a":1,"s":""},{"a":2,"s":"y"}],"ref":{"a":3,"s":"z"}})";
  const auto r = engine::FromJson<Sample>(text);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.i, 2147483647);
  EXPECT_EQ(r.value.f, 0.1f);
  EXPECT_EQ(r.value.s, "\xC3\xA9\n");
  EXPECT_EQ(r.value.v, (std::vector<int>{-2147483648, 0}));
  ASSERT_NE(r.value.ref, nullptr);
  EXPECT_EQ(r.value.ref->a, 3);
  EXPECT_EQ(engine::ToJson(r.value),
            R"({"i":2147483647,"f":0.1,"b":true,"s":"é\n","v":[-2147483648,0],)"
            R"("inner":{"a":1,"s":"x"},"list":[{"a":1,"s":""},{"a":2,"s":"y"}],)"
            R"("ref":{"a":3,"s":"z"}})");
}

TEST(JsonRead, UnmarkedMembersAreNeverRead) {
  // Present and even of the wrong shape: still ignored, so the read succeeds.
  const auto r = engine::FromJson<Sample>(
      R"({"hidden":{"h":5},"hiddenList":[{"h":1}],"hiddenRef":"not an object"})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.hidden.h, 0);
  EXPECT_TRUE(r.value.hiddenList.empty());
  EXPECT_EQ(r.value.hiddenRef, nullptr);
}

TEST(JsonRead, UnmarkedRootIsRead) {
  const auto r = engine::FromJson<UnmarkedRoot>(R"({"action":"x","data":{"a":4},"skipped":{}})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.action, "x");
  EXPECT_EQ(r.value.data.a, 4);
}

TEST(JsonRead, SharedRecordIsAbsentWhenMissingOrNullAndNewOtherwise) {
  struct Case {
    const char* text;
    bool present;
  };
  // Only a missing key and null leave the pointer empty; {} already makes a new zero Sample.
  const Case cases[] = {
      {R"({"status":true})", false},
      {R"({"status":true,"data":null})", false},
      {R"({"status":true,"data":{}})", true},
      {R"({"status":true,"data":{"i":3}})", true},
  };
  for (const auto& c : cases) {
    const auto r = engine::FromJson<Envelope>(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
    EXPECT_TRUE(r.value.status);
    EXPECT_EQ(r.value.data != nullptr, c.present) << c.text;
  }
}

TEST(JsonRead, NullReadsAsTheZeroValueLikeAMissingKey) {
  const auto r = engine::FromJson<Sample>(
      R"({"i":null,"f":null,"b":null,"s":null,"v":null,"inner":null,"list":[null,{"a":2}],)"
      R"("ref":null})");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value.i, 0);
  EXPECT_EQ(r.value.f, 0.0f);
  EXPECT_FALSE(r.value.b);
  EXPECT_EQ(r.value.s, "");
  EXPECT_TRUE(r.value.v.empty());
  EXPECT_EQ(r.value.inner.a, 0);
  // A null element keeps its slot as a zero record, so the record after it stays at index 1.
  ASSERT_EQ(r.value.list.size(), 2u);
  EXPECT_EQ(r.value.list[0].a, 0);
  EXPECT_EQ(r.value.list[1].a, 2);
  EXPECT_EQ(r.value.ref, nullptr);

  // Null array elements of scalars and texts are their zero values too; others still check.
  const auto v = engine::FromJson<Sample>(R"({"v":[1,null,3]})");
  ASSERT_TRUE(v.ok()) << v.error;
  EXPECT_EQ(v.value.v, (std::vector<int>{1, 0, 3}));
  // The null at index 0 is accepted and counted, so the error names index 1.
  EXPECT_EQ(engine::FromJson<Sample>(R"({"v":[null,"2"]})").error,
            "v[1]: expected integer, got string");
}

TEST(JsonRead, NullElementsAreFoundWhereTheRecordCannotTellThem) {
  using V = std::vector<std::size_t>;
  // The text has to be examined because in the parsed vector a null and a real 0 look alike.
  // Positions are zero-based: the nulls of [1,null,3,null] are 1 and 3. A missing key, a null in
  // place of the array, a root that is no object and broken text all give an empty list.
  const struct {
    const char* text;
    V nulls;
  } cases[] = {
      {R"({"v":[1,null,3,null]})", V{1, 3}},
      {R"({"v":[1,2]})", V{}},
      {R"({"v":null})", V{}},
      {R"({"w":[null]})", V{}},
      {R"([null])", V{}},
      {R"({"v":[null])", V{}},  // unreadable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::NullElementsOf(c.text, "v"), c.nulls);
  }
}

TEST(JsonRead, NumberConversions) {
  // Integral JSON numbers into floats are fine, and so are whole numbers with a fraction part
  // into ints; anything that would change the value is not.
  const auto f = engine::FromJson<Floats>(R"({"f":3,"many":[1,-2,1e3]})");
  ASSERT_TRUE(f.ok()) << f.error;
  EXPECT_EQ(f.value.f, 3.0f);
  EXPECT_EQ(f.value.many, (std::vector<float>{1.0f, -2.0f, 1000.0f}));

  // 12.0 has a fraction part but loses nothing as an int; 1.7 is refused in the failure cases
  // below.
  const auto i = engine::FromJson<Inner>(R"({"a":12.0})");
  ASSERT_TRUE(i.ok()) << i.error;
  EXPECT_EQ(i.value.a, 12);
}

TEST(JsonRead, FailuresNameTheKeyPath) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Members are joined by dots and elements shown by index; a failure at the root has no path.
  // 2147483648 and -2147483649 lie one step outside int, and 18446744073709551615, the largest
  // unsigned 64-bit value, must not wrap to -1. 3e10 is whole, so it fails on range and not as a
  // fraction. 1e39 is above the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"i":"12"})", "i: expected integer, got string"},
      {R"({"i":1.7})", "i: expected integer, got fractional number"},
      {R"({"i":3e10})", "i: integer out of range"},
      {R"({"i":2147483648})", "i: integer out of range"},
      {R"({"i":-2147483649})", "i: integer out of range"},
      {R"({"i":18446744073709551615})", "i: integer out of range"},
      {R"({"i":true})", "i: expected integer, got boolean"},
      {R"({"f":"0.5"})", "f: expected number, got string"},
      {R"({"f":1e39})", "f: number out of range"},
      {R"({"b":1})", "b: expected boolean, got number"},
      {R"({"s":5})", "s: expected string, got number"},
      {R"({"v":{}})", "v: expected array, got object"},
      {R"({"v":[1,"2"]})", "v[1]: expected integer, got string"},
      {R"({"inner":{"s":false}})", "inner.s: expected string, got boolean"},
      {R"({"list":[{"a":1},{"a":[]}]})", "list[1].a: expected integer, got array"},
      {R"({"ref":7})", "ref: expected object, got number"},
      {R"([1])", "expected object, got array"},
      {R"("text")", "expected object, got string"},
  };
  for (const auto& c : cases) {
    const auto r = engine::FromJson<Sample>(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
}

TEST(JsonRead, NestedPathThroughEnvelope) {
  const auto r = engine::FromJson<Envelope>(R"({"status":true,"data":{"list":[{},{"a":"1"}]}})");
  // The shared record adds its own step to the path, and the empty object before the bad one
  // counts as index 0.
  EXPECT_EQ(r.error, "data.list[1].a: expected integer, got string");
}

TEST(JsonRead, FailureLeavesAZeroValue) {
  // Fields read before the bad one must not leak into the result.
  const auto r = engine::FromJson<Sample>(R"({"i":5,"s":"kept?","b":"yes"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.value.i, 0);
  EXPECT_EQ(r.value.s, "");
}

TEST(JsonRead, TextThatIsNotJsonFails) {
  // The reader takes strict JSON only: no trailing comma, single quotes, NaN or text after the
  // value. Invalid UTF-8 is refused here, whereas writing replaces it.
  const char* texts[] = {
      "",           "   ", "{", "nope", R"({"i":1,})", R"({"i":1} trailing)", "{\"s\":\"\xff\"}",
      R"({'i':1})", "NaN"};
  for (const char* text : texts) {
    const auto r = engine::FromJson<Sample>(text);
    EXPECT_FALSE(r.ok()) << text;
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(r.error.rfind("not JSON", 0), 0u) << text << " -> " << r.error;
  }
  EXPECT_TRUE(engine::FromJson<Sample>("{\"i\":1} \n\t\r ").ok());
  // The parser would stop at a NUL byte; what follows must not hide behind it.
  using namespace std::string_literals;
  // The s suffix builds strings of full length; as plain C strings they would end at the first
  // NUL.
  const std::string withNul[] = {"{\"i\":1}\0"s,   "{\"i\":1}\0garbage"s, "{\"i\":1} \0 {}"s,
                                 "{\"i\":1}\n\0"s, "{\"s\":\"a\0b\"}"s,   "\0{\"i\":1}"s};
  for (const std::string& text : withNul) {
    const auto r = engine::FromJson<Sample>(text);
    EXPECT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error.rfind("not JSON", 0), 0u) << text << " -> " << r.error;
  }
}

TEST(JsonRead, ErrorsNeverQuoteTheInput) {
  // Reply texts may carry the bearer token; an error line must not repeat it.
  const char* texts[] = {R"({"s":"tok-SECRET-123)", R"({"i":"tok-SECRET-123"})",
                         R"(tok-SECRET-123)", R"({"s":["tok-SECRET-123"]})"};
  for (const char* text : texts) {
    const auto r = engine::FromJson<Sample>(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error.find("SECRET"), std::string::npos) << r.error;
  }
}

// The root object is one level and the arrays add depth - 1 more. depth must be at least 2, as
// with 1 the key would have no value. The arrays sit under an unknown key, so the cap is tested on
// content the record ignores.
std::string Nested(int depth) {
  return R"({"extra":)" + std::string(static_cast<std::size_t>(depth - 1), '[') +
         std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

TEST(JsonRead, NestingIsCappedBeforeParsing) {
  const auto atLimit = engine::FromJson<Sample>(Nested(engine::kJsonMaxDepth));
  EXPECT_TRUE(atLimit.ok()) << atLimit.error;

  const auto over = engine::FromJson<Sample>(Nested(engine::kJsonMaxDepth + 1));
  EXPECT_FALSE(over.ok());
  EXPECT_EQ(over.error, "nesting deeper than 64 levels");

  // Far deeper than any stack would survive if it were followed.
  const auto hostile = engine::FromJson<Sample>(std::string(1'000'000, '['));
  // This text is not valid JSON either, yet the error is about nesting, which shows that the depth
  // check comes before the parser.
  EXPECT_EQ(hostile.error, "nesting deeper than 64 levels");
}

TEST(JsonRead, OversizedTextIsRefusedUnread) {
  std::string text = R"({"s":")";
  // The string alone fills the limit, and the 8 bytes around it push the text over. It is
  // otherwise valid, so size is the only reason to refuse it.
  text += std::string(engine::kJsonMaxTextBytes, 'x');
  text += "\"}";
  const auto r = engine::FromJson<Sample>(text);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.rfind("text too large", 0), 0u) << r.error;
}

// ---- request bodies -----------------------------------------------------------------------

TEST(JsonStringObject, MembersAreStringsSeparatedByCommaAndOneBlank) {
  // There is a blank after the comma but none after the colon, unlike ToJson, which writes no
  // blanks. Members keep the order in which they are given.
  EXPECT_EQ(engine::JsonStringObject({{"userId", "12"}, {"amount", "10.50"}}),
            R"({"userId":"12", "amount":"10.50"})");
  EXPECT_EQ(engine::JsonStringObject({{"mobileNumber", "919876543210"}}),
            R"({"mobileNumber":"919876543210"})");
  EXPECT_EQ(engine::JsonStringObject({}), "{}");
  const std::string id = std::to_string(42);
  // A number is passed as text and so written in quotes, and an empty value still gets its member.
  EXPECT_EQ(engine::JsonStringObject({{"a", id}, {"b", ""}, {"c", "x"}}),
            R"({"a":"42", "b":"", "c":"x"})");
}

TEST(JsonStringObject, ValuesAreEscaped) {
  EXPECT_EQ(engine::JsonStringObject({{"name", "a\"b\\c\nd\x01"}}),
            R"({"name":"a\"b\\c\nd\u0001"})");
  // Valid UTF-8 beyond ASCII passes through unescaped: these three bytes are the rupee sign.
  EXPECT_EQ(engine::JsonStringObject({{"name", "\xE2\x82\xB9 5"}}),
            "{\"name\":\"\xE2\x82\xB9 5\"}");
  EXPECT_EQ(engine::JsonStringObject({{"name", "bad\xff"}}), "{\"name\":\"bad\xEF\xBF\xBD\"}");
}

}  // namespace
