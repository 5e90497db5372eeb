// The picture set: colour strings, the checks that turn a faulty entry into a content error
// naming file, picture and field, name lookup with "prefix*" entries, and the shipped set.
#include "platform/pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/color_parse.h"
#include "platform/content.h"

namespace pelmora {
namespace {

using json = nlohmann::json;

// Accepted strings overwrite all four channels of the output, while a refused one must leave it
// exactly as it was, so a caller can preset a default colour.
TEST(ParseColor, ReadsSixAndEightDigitFormsAndRefusesTheRest) {
    Color c;
    ASSERT_TRUE(ParseColor("#FF8000", c));
    // Each digit pair is one channel divided by 255: FF gives 1, 80 is 128 and gives about 0.502,
    // 00 gives 0. With no fourth pair, alpha must come out as 1.
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // The fourth pair is alpha, and lower-case digits count as well. Reusing c shows that the
    // earlier values are replaced: green goes from about 0.502 to 1.
    ASSERT_TRUE(ParseColor("#00ff0080", c));
    EXPECT_NEAR(c.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.g, 1.0f);

    // Most entries have a wrong digit count (none, 4, 7 or 10) or lack the leading mark. "#gg0000"
    // and "#ff 000" have the right length, so only a check of every character refuses them.
    for (const char* bad : {"", "#", "ff8000", "#ff80", "#ff8000f", "#gg0000", "#ff8000ff00",
                            " #ff8000", "#ff 000"}) {
        // Four distinct non-zero values, so that even a partly written result would show in the
        // comparison below.
        Color keep{0.1f, 0.2f, 0.3f, 0.4f};
        EXPECT_FALSE(ParseColor(bad, keep)) << bad;
        EXPECT_EQ(keep, Color(0.1f, 0.2f, 0.3f, 0.4f)) << bad;
    }
}

// Each faulty entry is loaded into a fresh set beside a sound one, so the test covers both the
// message and the rule that one bad entry does not cost its neighbours.
TEST(PictureSet, EachFaultIsAContentErrorNamingFilePictureAndField) {
    struct Case {
        const char* picture;  // the picture's JSON
        const char* field;    // what the error must name
    };
    // A misspelt or misplaced key is a fault, not something skipped: "radius" is valid on a circle
    // but refused on a line. Nested keys are named by a dotted path such as 'look.shirt'. Two
    // points are too few for a polygon, while the two-point line is faulted for its radius alone.
    const Case cases[] = {
        {R"({"shapes": [{"kind": "star", "at": [0, 0]}]})", "field 'kind'"},
        {R"({"shapes": [{"kind": "circle", "radius": 0.2, "fill": "#12"}]})", "field 'fill'"},
        {R"({"shapes": [{"kind": "circle", "radius": 0.2, "fil": "#ff0000"}]})", "field 'fil'"},
        {R"({"shapes": [{"kind": "circle", "radius": "big"}]})", "field 'radius'"},
        {R"({"shapes": [{"kind": "rect", "at": [0]}]})", "field 'at'"},
        {R"({"shapes": [{"kind": "polygon", "points": [[0, 0], [1, 1]]}]})", "field 'points'"},
        {R"({"shapes": [{"kind": "line", "points": [[0, 0], [1, 1]], "radius": 1}]})",
         "field 'radius'"},
        {R"({"shapes": [{"kind": "rect", "stripes": {"count": 3, "colour": "#000000"}}]})",
         "field 'stripes.colour'"},
        {R"({"shapes": [{"kind": "text", "text": "A", "outline": "#000000"}]})", "field 'outline'"},
        {R"({"frame": "wide", "shapes": []})", "field 'frame'"},
        {R"({"widgetColor": "green"})", "field 'widgetColor'"},
        {R"({"shape": []})", "field 'shape'"},
        {R"({"draw": "sunset"})", "field 'draw'"},
        {R"({"look": "suit"})", "field 'look'"},
        {R"({"look": {"hairStyle": "mohawk"}})", "field 'look.hairStyle'"},
        {R"({"look": {"shirt": "orange"}})", "field 'look.shirt'"},
        {R"({"look": {"cape": "#ff0000"}})", "field 'look.cape'"},
    };
    for (const Case& c : cases) {
        // All cases share the same assertion lines, so the trace is what tells which picture
        // failed.
        SCOPED_TRACE(c.picture);
        // In this JSON library a braced list of string-first pairs becomes an object and any other
        // list an array. The extra braces after "shapes" therefore make an array holding one
        // circle.
        json doc = {
            {"pictures",
             {{"bad_prop", json::parse(c.picture)},
              {"good_prop",
               {{"shapes", {{{"kind", "circle"}, {"radius", 0.3}, {"fill", "#00ff00"}}}}}}}}};
        PictureSet set;
        std::vector<std::string> errors;
        // The result is false as soon as one entry is faulty, even though the other one was taken
        // in.
        EXPECT_FALSE(set.Add(doc, "content/pictures/props.json", &errors));
        // One fault must give one message, without follow-up errors. This is an ASSERT because
        // errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("content/pictures/props.json: picture 'bad_prop'"),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
        // The faulty picture is left out; the sound one beside it still loads.
        EXPECT_FALSE(set.Draws("bad_prop"));
        EXPECT_TRUE(set.Draws("good_prop"));
    }
}

// Shape numbers in messages count from 0: the faulty ellipse is the second in the list and is
// reported as shape 1.
TEST(PictureSet, ShapeErrorsSayWhichShape) {
    json doc = json::parse(R"({"pictures": {"crate": {"shapes": [
        {"kind": "rect", "size": [1, 1], "fill": "#aa7744"},
        {"kind": "ellipse", "radii": [0.2, 0.1], "fill": "#zz0000"}]}}})");
    PictureSet set;
    std::vector<std::string> errors;
    EXPECT_FALSE(set.Add(doc, "f.json", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("f.json: picture 'crate', shape 1, field 'fill'"), std::string::npos)
        << errors[0];
}

TEST(PictureSet, ExactNamesBeatPrefixesAndTheLongestPrefixWins) {
    // "button_play_big" fits all three button entries, "button_play_small" fits both prefixes, and
    // "button_home" fits only the shorter one, so each lookup below settles one step of the
    // precedence.
    json doc = json::parse(R"({"pictures": {
        "button_*": {"widgetColor": "#ffcc00"},
        "button_play*": {"widgetColor": "#00ff00"},
        "button_play_big": {"widgetColor": "#0000ff"},
        "lv/*": {"draw": "thumbnail"}}})");
    PictureSet set;
    std::vector<std::string> errors;
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list after a good load.
    ASSERT_TRUE(set.Add(doc, "w.json", &errors)) << errors.front();
    Color c;
    ASSERT_TRUE(set.WidgetColor("button_home", &c));
    // The green pair cc is 204, and 204 / 255 is 0.8.
    EXPECT_EQ(c, Color(1, 0.8f, 0, 1));
    ASSERT_TRUE(set.WidgetColor("button_play_small", &c));
    EXPECT_EQ(c, Color(0, 1, 0, 1));
    ASSERT_TRUE(set.WidgetColor("button_play_big", &c));
    EXPECT_EQ(c, Color(0, 0, 1, 1));
    EXPECT_FALSE(set.WidgetColor("panel_result", &c));
    // A colour alone is no picture to draw; a drawing in code is.
    EXPECT_FALSE(set.Draws("button_home"));
    // The slash belongs to the prefix: "lv/12" starts with "lv/", whereas "lvx/12" does not.
    EXPECT_TRUE(set.Draws("lv/12"));
    EXPECT_FALSE(set.Draws("lvx/12"));
}

TEST(PictureSet, LooksAreFoundByTheirLookNameAndKeepTheirParts) {
    // "look/suit" and the plain picture "suit" stand side by side on purpose: Look("suit") has to
    // find the first and not stumble over the second.
    json doc = json::parse(R"({"pictures": {
        "look/suit": {"look": {"shirt": "#202030", "tie": "#ff0000", "hat": "tophat",
                               "sleeves": "long"}},
        "look/plain": {"look": {}},
        "suit": {"shapes": [{"kind": "circle", "radius": 0.3, "fill": "#00ff00"}]}}})");
    PictureSet set;
    std::vector<std::string> errors;
    ASSERT_TRUE(set.Add(doc, "looks.json", &errors)) << errors.front();
    const FigureStyle* suit = set.Look("suit");
    ASSERT_NE(suit, nullptr);
    // Only the blue pair of #202030 differs, so a mixed-up channel order would fail here: 0x30 is
    // 48, about 0.188, against 0.125 for the others.
    EXPECT_NEAR(suit->shirt.b, 0x30 / 255.0f, 1e-4f);
    // Giving a tie colour is what switches the tie on; stripes were not mentioned and stay off.
    EXPECT_TRUE(suit->hasTie);
    EXPECT_FALSE(suit->hasStripes);
    EXPECT_EQ(suit->hat, "tophat");
    EXPECT_TRUE(suit->longSleeves);
    // An empty look is the default figure; a picture is not a look, nor is a full entry name.
    ASSERT_NE(set.Look("plain"), nullptr);
    EXPECT_EQ(set.Look("plain")->hairStyle, "short");
    EXPECT_FALSE(set.Look("plain")->hasTie);
    EXPECT_EQ(set.Look("look/suit"), nullptr);
    EXPECT_EQ(set.Look("missing"), nullptr);
}

TEST(PictureSet, ShippedSetLoadsCleanAndDrawsWhatTheTemplatesShow) {
    Content content(std::string(PELMORA_SOURCE_DIR) + "/content");
    PictureSet set;
    std::vector<std::string> errors;
    EXPECT_TRUE(set.Load(content, &errors));
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Draws accepts a prefix entry as well as an exact one, so numbered names such as "lv/7" need
    // no entry of their own.
    for (const char* name : {"grave", "icon/cuoi", "icon/bubble", "key", "marker_arrow", "ui/gift",
                             "iq/head", "lv/7", "trolllv/3", "lvdomino/40"})
        EXPECT_TRUE(set.Draws(name)) << name;
    Color c;
    EXPECT_TRUE(set.WidgetColor("button_play", &c));
    EXPECT_TRUE(set.WidgetColor("panel_howplayhint", &c));
}

}  // namespace
}  // namespace pelmora
