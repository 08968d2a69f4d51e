// The native bridge: the commands the adapter sends and the stand-in's answers, the receiver's
// decoding (malformed messages dropped with a log line), the dot-event JSON, and the guards of
// the facade (one-shot rewarded videos, payments while logged out, logins while logged in).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/channel/cloud_archive.h"
#include "platform/channel/u8_sdk.h"
#include "tests/platform/channel/channel_world.h"

namespace platform {
namespace {

using test_support::ChannelWorld;
using U8SDK::FromAndroid;
using U8SDK::SendAndroid;

// Flattens the recorded commands to code and message pairs in sending order, so one vector
// comparison also fails on a lost, extra or swapped command.
std::vector<std::pair<int, std::string>> Sent(DesktopNativeBridge& bridge) {
  std::vector<std::pair<int, std::string>> out;
  for (const auto& s : bridge.Commands()) out.emplace_back(s.code, s.msg);
  return out;
}

TEST(ChannelBridge, CommandsCarryTheirCodesAndMessagesInOrder) {
  ChannelWorld world;
  SDKInterfaceAndroid& bridge = world.Manager().Bridge();
  bridge.Login();
  // The quote inside the product id must come out escaped, or the payment message would no longer
  // parse as JSON.
  bridge.Pay(6, "Coin\"5", "name", "desc");
  bridge.ShowFloatIcon(0.5f, 0.25f);
  bridge.UmCustomEvents("Coin", "100");
  // Slot and data are joined by an underscore, and the data holds underscores of its own, so only
  // the first one separates: "1" and "data_with_underscore".
  bridge.setGameArchive("1", "data_with_underscore");
  bridge.SelectmutualPush(3);
  // An empty text goes out as "default", not as an empty message.
  world.Manager().getBlockedWords("");
  world.Manager().ShowBanner("0");
  const std::vector<std::pair<int, std::string>> expected = {
      {1, ""},
      {2, R"({"Price":6,"ProductId":"Coin\"5","ProductName":"name","ProductDesc":"desc"})"},
      {34, R"({"PosX":0.5,"PosY":0.25})"},
      {21, "Coin 100"},
      {25, "1_data_with_underscore"},
      {37, "3"},
      {30, "default"},
      {4, "0"},
  };
  // No frame has run yet: commands are recorded when they are sent, not when they are answered.
  EXPECT_EQ(Sent(world.Bridge()), expected);
  // The getters go by name.
  EXPECT_TRUE(world.Manager().IsVideoFlag());
  EXPECT_EQ(world.Manager().requestChannelValue(), 1000);
  // Getters are logged in a list of their own, so they add nothing to the numbered commands
  // compared above.
  EXPECT_EQ(world.Bridge().Calls(), (std::vector<std::string>{"getVideoFlag", "requestChannelValue"}));
}

TEST(ChannelBridge, AnswersComeOnALaterFrameAndScriptsReplaceThem) {
  ChannelWorld world;
  std::vector<std::string> heard;
  world.Slots().OnGameArchiveResult = [&](const std::string& msg) { heard.push_back(msg); };
  // Packs both flags into one text so that a single list shows the order of all answers: false and
  // true give "refused+contains", true and false give "ok".
  world.Slots().OnBlockedWordsResult = [&](bool ok, bool contains) {
    heard.push_back(std::string(ok ? "ok" : "refused") + (contains ? "+contains" : ""));
  };
  // Saving is itself answered through the archive listener, so "saved" is heard twice in the end:
  // once for this call and once for the read that follows.
  world.Manager().setGameArchive("7", "saved");
  EXPECT_TRUE(heard.empty());  // never on the caller's stack
  world.Frames(1);
  world.Manager().getGameArchive("7");
  // A script holds the replies to the next command of this code, each a message type and its text.
  // The decoder splits at the underscore and ignores letter case: "FALSE" becomes ok = false and
  // "True" becomes contains = true.
  world.Bridge().Script(SendAndroid::getBlockedWords,
                        {{static_cast<int>(FromAndroid::OnSelectResult), "FALSE_True"}});
  world.Manager().getBlockedWords("xx");
  world.Manager().getBlockedWords("xx");  // the script is used up: the stand-in's own answer
  world.Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{R"({"gameArchive":"saved"})",
                                             R"({"gameArchive":"saved"})", "refused+contains",
                                             "ok"}));
  // A script with no reply leaves the request unanswered.
  world.Bridge().Script(SendAndroid::getGameArchive, {});
  world.Manager().getGameArchive("7");
  // Three frames are more than any answer above needed, so the unchanged count means silence and
  // not a late reply.
  world.Frames(3);
  EXPECT_EQ(heard.size(), 4u);
}

TEST(ChannelBridge, MalformedMessagesAreDroppedWithALogLine) {
  ChannelWorld world;
  int logins = 0;
  world.Slots().OnLoginSuccess = [&] { ++logins; };
  // In order: no JSON, no object, no type, a type that is no number, a fractional type, a payload
  // that does not parse, a payload with only a product id, and a two-part answer with one part.
  const char* broken[] = {
      "not json", "[2]", R"({"msg":"x"})", R"({"type":"two","msg":"x"})", R"({"type":2.5})",
      R"({"type":5,"msg":"{oops"})", R"({"type":5,"msg":"{\"productId\":\"a\"}"})",
      R"({"type":13,"msg":"true"})",
  };
  // The receiver decodes on the caller's stack, so the counts can be checked without running a
  // frame.
  for (const char* message : broken) world.Receiver().recieveMessageFromAndroid(message);
  EXPECT_EQ(world.Receiver().DroppedMessages(), static_cast<int>(std::size(broken)));
  EXPECT_EQ(world.log.Count("Channel message dropped"), std::size(broken));
  // Type 2 is the login answer, so cutting 2.5 down to 2 would have raised this count.
  EXPECT_EQ(logins, 0);
  // The type may come as text; the login answer records the user id after the listener.
  world.Receiver().recieveMessageFromAndroid(R"({"type":"2","msg":"uid-9"})");
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(world.Receiver().IsLogin);
  EXPECT_EQ(world.Manager().GetUid(), "uid-9");
}

TEST(ChannelDotEvents, JsonKeepsKeyOrderTypesAndTheListRules) {
  ReportDataCreator creator;
  struct Case {
    // A flat list that alternates keys and values; the JSON type follows the C++ type of each
    // value.
    std::vector<DotValue> values;
    const char* data;
  };
  // The rows fix the edge cases: 12.34f is written as 12.34 and not with the digits a widened
  // double would show, 1 << 40 needs 64 bits, the last value of a repeated key wins, and a last
  // key without a value is left out while the pairs before it stay.
  const Case cases[] = {
      {{"scene", "store"}, R"({"scene":"store"})"},
      {{"levelPro", 0.5f}, R"({"levelPro":0.5})"},
      {{"time", 1.25f}, R"({"time":1.25})"},
      {{"end_time", 12.34f, "game_action", "LosePanel"}, R"({"end_time":12.34,"game_action":"LosePanel"})"},
      {{"n", 3, "big", std::int64_t{1} << 40, "on", true}, R"({"n":3,"big":1099511627776,"on":true})"},
      {{"a", 1, "a", 2}, R"({"a":2})"},
      {{"a", 1, "odd"}, R"({"a":1})"},
      {{}, "{}"},
  };
  for (const Case& c : cases) {
    // The full report wraps the same data object between the event name and the level, so each row
    // checks both functions against one text.
    EXPECT_EQ(creator.CreateReportJson("Panel", c.values, EventLevel::Level_0),
              std::string(R"({"eventName":"Panel","data":)") + c.data + R"(,"level":0})");
    EXPECT_EQ(creator.CreateDataReportJson(c.values), c.data);
  }
  EXPECT_EQ(creator.CreateReportJson("FirstFrame", "frame", "1", EventLevel::Level_10),
            R"({"eventName":"FirstFrame","data":{"frame":"1"},"level":10})");
  // A key of a single space counts as no key: the value 3 is dropped with it and the data is
  // empty, but the event is still built.
  EXPECT_EQ(creator.CreateReportJson("E", " ", 3, EventLevel::Level_0),
            R"({"eventName":"E","data":{},"level":0})");
}

TEST(ChannelDotEvents, TheFacadeReportsThroughTheJavaMethodAndKVItemsMatchTheList) {
  ChannelWorld world;
  world.Sdk().DoEventMultiple("Load", {"time", 1.25f});
  // Pairs and the flat list on the next line must give identical JSON, so callers may use either
  // form.
  world.Sdk().DoEventMultiple("Panel", KVItems{{"scene", "store"}, {"n", 2}}, EventLevel::Level_0);
  world.Sdk().DoEventMultiple("Panel", {"scene", "store", "n", 2});
  world.Sdk().DotEvent("Hit", "who", "", EventLevel::Level_10);  // empty text: 1 at level 0
  const std::vector<std::string> expected = {
      R"({"eventName":"Load","data":{"time":1.25},"level":0})",
      R"({"eventName":"Panel","data":{"scene":"store","n":2},"level":0})",
      R"({"eventName":"Panel","data":{"scene":"store","n":2},"level":0})",
      R"({"eventName":"Hit","data":{"who":1},"level":0})",
  };
  EXPECT_EQ(world.Bridge().ReportedEvents(), expected);
  EXPECT_EQ(world.Bridge().Count(SendAndroid::ReportEvent), 0);  // not through code 36
  // The facade keeps its own record beside the bridge's, one entry for each of the four calls. The
  // assert protects the index 3 below.
  ASSERT_EQ(world.Sdk().SentEvents().size(), 4u);
  // The record holds the level that was really sent, 0, and not the Level_10 the caller asked for.
  EXPECT_EQ(world.Sdk().SentEvents()[3].level, 0);
}

// Makes success and fail actions that write into one shared list, so the order between several
// requesters and the reward event can be compared. The actions keep a pointer to this object,
// which must therefore stay in place until the last answer.
struct VideoLog {
  std::vector<std::string> calls;
  std::function<void()> Success(const std::string& who) {
    // The name is captured by copy: callers pass literals, and a reference to the temporary string
    // would dangle by the time the answer comes.
    return [this, who] { calls.push_back(who + " watched"); };
  }
  std::function<void()> Fail(const std::string& who) {
    return [this, who] { calls.push_back(who + " not watched"); };
  }
};

TEST(ChannelRewardedVideo, EachRequestIsAnsweredOnceAndReplacedRequestersHearFalse) {
  ChannelWorld world;
  VideoLog log;
  // The shared event is raised after the requester's own action and only for a watched video,
  // which is why it closes each successful list below.
  world.Sdk().OnVideoRewardSuccessEvent.Add([&] { log.calls.push_back("reward event"); });

  world.Sdk().ShowVideo("tag", log.Success("a"), log.Fail("a"));
  world.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a watched", "reward event"}));
  // A duplicate or late answer finds no request: it grants nothing.
  world.Sdk().OnRewardVideoCallBack(true);
  // The same late answer again, this time by the channel's own route, as a type 7 message through
  // the receiver.
  world.Receiver().recieveMessageFromAndroid(R"({"type":7,"msg":"1"})");
  EXPECT_EQ(log.calls.size(), 2u);
  EXPECT_TRUE(world.log.Contains("no request pending"));

  // A second request while the first is pending: the first hears false at once.
  log.calls.clear();
  world.Sdk().ShowVideo("tag", log.Success("b"), log.Fail("b"));
  // Replacing a pending request answers the old requester inside this call, before any frame runs.
  // Otherwise b would wait forever or be paid for c's video.
  world.Sdk().ShowVideo("tag", log.Success("c"), log.Fail("c"));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"b not watched"}));
  world.Frames(1);  // two answers arrive; only the first counts, for c
  // A second "c watched" or "reward event" here would mean that one request was rewarded twice.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"b not watched", "c watched", "reward event"}));

  // A failed video answers only the fail action.
  log.calls.clear();
  world.Bridge().Settings().videoWatched = false;
  world.Sdk().ShowVideo("tag", log.Success("d"), log.Fail("d"));
  world.Frames(1);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"d not watched"}));
}

TEST(ChannelPayments, LoggedOutThePaymentFailsToItsCallerAndStartsNoLogin) {
  ChannelWorld world;
  std::vector<std::string> results;
  // Only the payment listener is set; it receives the result, the product id and the order id.
  world.Sdk().Adapter().InitializeSdk(
      {}, [&](bool ok, const std::string& product, const std::string& order) {
        results.push_back((ok ? "paid " : "failed ") + product + " " + order);
      },
      {});
  world.Sdk().Pay(5, "Coin5", "default", "default");
  // The text ends in a space because the order id is empty: no order was ever opened. The refusal
  // reaches the listener at once, with no frame run.
  EXPECT_EQ(results, (std::vector<std::string>{"failed Coin5 "}));
  EXPECT_EQ(world.Bridge().Count(SendAndroid::Login), 0);
  EXPECT_EQ(world.Bridge().Count(SendAndroid::Pay), 0);

  // Raising the receiver's flag is enough to open the payment guard, so no login command is
  // needed.
  world.Receiver().IsLogin = true;
  world.Sdk().Pay(5, "Coin5", "default", "default");
  world.Frames(1);
  ASSERT_EQ(results.size(), 2u);
  // The desktop bridge numbers its orders from 1, and the refused payment used up no number.
  EXPECT_EQ(results[1], "paid Coin5 desktop-order-1");
  // The delivery is confirmed to the channel with the order id.
  ASSERT_EQ(world.Bridge().Count(SendAndroid::payOK), 1);
  EXPECT_EQ(world.Bridge().Commands().back().msg, "desktop-order-1");
}

TEST(ChannelLogin, ALoginWhileLoggedInSucceedsAtOnceAndOneFacadeKeepsTheState) {
  ChannelWorld world;
  int success = 0, fail = 0;
  world.Sdk().Login([&] { ++success; }, [&] { ++fail; });
  EXPECT_EQ(success, 0);
  world.Frames(1);
  EXPECT_EQ(success, 1);
  EXPECT_TRUE(world.Receiver().IsLogin);
  // A boot scene loaded again asks again: the same facade answers at once, with no request the
  // channel's guard would swallow.
  world.Sdk().Login([&] { ++success; }, [&] { ++fail; });
  // This time the answer comes on the caller's stack, unlike the first login, which had to wait
  // for a frame.
  EXPECT_EQ(success, 2);
  EXPECT_EQ(world.Bridge().LoginRequests(), 1);
  // A second answer finds no pending handler.
  world.Receiver().OnMessage(static_cast<int>(FromAndroid::LoginSuccess), "again");
  EXPECT_EQ(success, 2);
  EXPECT_EQ(fail, 0);
}

TEST(ChannelFacade, FixedAnswersAndChannelInformation) {
  ChannelSettings settings;
  ChannelWorld world(settings);
  EXPECT_EQ(world.Sdk().GetVersionCode(), "1.0.0.230802_a1000_r");
  // The settings are changed on the living bridge, and the version code follows: the channel value
  // is read at each call and placed between "a" and "_r".
  world.Bridge().Settings().channelValue = 2039;
  EXPECT_EQ(world.Sdk().GetVersionCode(), "1.0.0.230802_a2039_r");
  world.Bridge().Settings().channelValue = 1182;
  EXPECT_TRUE(world.Sdk().IsSeaApp());
  EXPECT_FALSE(world.Sdk().HasGameCounsel());
  bool answered = false;
  // The callback gets an empty text at once and does not wait for the 5 passed as the timeout.
  world.Sdk().RequestRemoteConfig([&](const std::string& text) { answered = text.empty(); }, 5);
  EXPECT_TRUE(answered);
  int calls = 0;
  // Neither callback is called, so callers must not wait for one.
  world.Sdk().CreateShortcut([&] { ++calls; }, [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  // An odd list is refused as a whole here, while the dot events above drop only the key without a
  // value.
  world.Sdk().SetUserProperty(std::vector<DotValue>{"a", 1, "b"});
  EXPECT_EQ(world.Bridge().Count(SendAndroid::setUserProperty), 0);
  // The key "a" is given twice and the later "x" replaces 1, so a single command with one "a" goes
  // out.
  world.Sdk().SetUserProperty(KVItems{{"a", 1}, {"r", 0.5f}, {"a", "x"}});
  ASSERT_EQ(world.Bridge().Count(SendAndroid::setUserProperty), 1);
  EXPECT_EQ(world.Bridge().Commands().back().msg, R"({"a":"x","r":0.5})");
  // Position 8 is the last one accepted; 9 throws before anything is shown.
  EXPECT_THROW(world.Sdk().ShowCustomAdPos("x", 9, 0, 0), std::invalid_argument);
  EXPECT_NO_THROW(world.Sdk().ShowCustomAdPos("x", 8, 0, 0));
}

TEST(ChannelFacade, HttpAndTheArchiveGoThroughTheFacadesServices) {
  ChannelWorld world;
  std::vector<std::string> heard;
  // Queued answers are handed out in request order: the GET takes "hello" and the POST takes the
  // failure.
  world.http.EnqueueOk("hello");
  world.http.EnqueueFailure("connection refused");
  world.Sdk().HttpGet("https://cdn.invalid/a", [&](const HttpGetSuccessResult& r) {
    heard.push_back(r.Data + " " + std::to_string(r.StatusCode));
  }, [&](const std::string& e) { heard.push_back("failed: " + e); }, {{"X-Key", "v"}}, 5);
  world.Sdk().HttpPost("https://cdn.invalid/b", "body", [&](const HttpPostSuccessResult&) {
    heard.push_back("posted");
  }, [&](const std::string& e) { heard.push_back("failed: " + e); });
  EXPECT_TRUE(heard.empty());  // callbacks come from the transport's poll
  world.Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"hello 200", "failed: connection refused"}));
  ASSERT_EQ(world.http.Requests().size(), 2u);
  // The plain 5 of the call is a number of seconds.
  EXPECT_EQ(world.http.Requests()[0].timeout, std::chrono::seconds(5));
  EXPECT_EQ(world.http.Requests()[1].body, "body");

  world.Sdk().CloudArchive_SetData("save", 3, "data");
  // Version 0 is refused with an exception, and the stored text checked below still holds version
  // 3.
  EXPECT_THROW(world.Sdk().CloudArchive_SetData("save", 0, "data"), std::invalid_argument);
  // Reads the preferences directly to fix the stored format: one JSON object with an entry per
  // archive key. Changing it would make saved archives unreadable.
  std::string stored = world.prefs.GetString(LocalHostCloudArchiveServer::kPrefsKey);
  EXPECT_EQ(stored, R"({"save":{"Key":"save","Version":3,"Content":"data"}})");
  // Starts at -1 so that a callback that never ran cannot pass for a version. The local archive
  // answers within the call, so no frame follows.
  std::int64_t version = -1;
  world.Sdk().CloudArchive_GetData("save", [&](const CloudArchiveGetDateResult& r) {
    version = r.Version;
  }, {});
  EXPECT_EQ(version, 3);
}

}  // namespace
}  // namespace platform
