// The analytics queue: events survive a restart, the queue keeps the newest
// 10,000, batches go to the endpoint on 127.0.0.1 and leave the queue only
// once acknowledged, a refused endpoint never sends, a damaged file is set
// aside, and the dump prints what is queued.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "net_support/local_http_server.h"
#include "platform/analytics/analytics.h"
#include "support/harness.h"

namespace rf::analytics {
namespace {

// Gives each test a queue folder of its own and an HTTP client. The folder name holds the process
// id and the test's name, so tests running side by side do not share a database file.
class QueueTest : public ::testing::Test {
 protected:
  QueueTest() {
    log::set_quiet(true);
    dir = std::filesystem::temp_directory_path() /
          ("rf_analytics_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a folder of the same name, and its events would be
    // counted here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~QueueTest() override {
    std::filesystem::remove_all(dir);
    log::set_quiet(false);
  }
  std::filesystem::path db() const { return queue_path(dir); }
  // With an interval of 0 no waiting time between batches gets in the way, so the tests see only
  // the waits that failures cause.
  QueueConfig sending_to(const std::string& url) {
    QueueConfig c;
    c.endpoint = url;
    c.send_interval = 0.0;
    return c;
  }
  // Polls the client first and pumps the queue after it, so that an answer that has come in can be
  // acted on in the same round. The test:: prefix is needed because this method hides the free
  // function of the same name.
  bool pump_until(QueueService& q, const std::function<bool()>& done) {
    return test::pump_until(done, [&] {
      http->poll();
      q.pump(*http);
    });
  }
  std::unique_ptr<net::HttpClient> http = net::make_curl_client();
  std::filesystem::path dir;
  test::LogCapture logs;
};

TEST_F(QueueTest, EventsSurviveARestartInOrderWithTheirData) {
  {
    // The inner block ends this queue before the next one opens the same file, which stands in for
    // a restart.
    QueueService q(db(), {});
    EXPECT_TRUE(q.persistent());
    q.custom_event("rdfire_Level_Start", {{"level_number", 1}});
    q.standard_custom_event("ScreenResolution ", {{"Width*Height", std::string("1280x720")}});
    q.store_opened(StoreType::soft);
  }
  QueueService q(db(), {});
  auto events = q.queued();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "rdfire_Level_Start");
  // std::get throws if the variant holds another type, so this also checks that an integer comes
  // back as an integer.
  EXPECT_EQ(std::get<std::int32_t>(events[0].data.at("level_number")), 1);
  EXPECT_EQ(events[1].kind, EventKind::standard_custom);
  EXPECT_EQ(std::get<std::string>(events[1].data.at("Width*Height")), "1280x720");
  EXPECT_EQ(events[2].kind, EventKind::store_opened);
  EXPECT_LT(events[0].id, events[1].id);
  // Counted in seconds since 1970, 1.0e9 falls in 2001, so a clock that starts with the program
  // would fail here.
  EXPECT_GT(events[0].time, 1.0e9);
}

TEST_F(QueueTest, OnlyTheNewestTenThousandAreKept) {
  QueueService q(db(), {});
  // Five more than the limit: 1 to 5 are dropped and 6 becomes the oldest.
  for (int i = 1; i <= 10005; ++i) q.custom_event("e", {{"n", i}});
  EXPECT_EQ(q.size(), 10000u);
  auto events = q.queued();
  ASSERT_EQ(events.size(), 10000u);
  EXPECT_EQ(std::get<std::int32_t>(events.front().data.at("n")), 6) << "the oldest five went first";
  EXPECT_EQ(std::get<std::int32_t>(events.back().data.at("n")), 10005);
}

TEST_F(QueueTest, BatchesLeaveTheQueueOnlyOnceAcknowledged) {
  test::LocalHttpServer server;
  // The handler runs on the server's side while the test changes the answer, hence the atomic here
  // and the mutex around batches.
  std::atomic<int> answer{500};
  std::vector<nlohmann::json> batches;
  std::mutex m;
  server.server().Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(m);
    // The last argument turns off exceptions: a bad body becomes a discarded value and does not
    // throw inside the server.
    batches.push_back(nlohmann::json::parse(req.body, nullptr, false));
    res.status = answer.load();
    res.set_content("{}", "application/json");
  });
  QueueConfig c = sending_to(server.url("/events"));
  // Three events in batches of two make one batch of two and one of a single event.
  c.batch_size = 2;
  QueueService q(db(), c);
  for (int i = 1; i <= 3; ++i) q.custom_event("e", {{"n", i}});

  // Starts the first batch before the wait. Otherwise sending() could still be false and the wait
  // would end with nothing sent.
  q.pump(*http);
  ASSERT_TRUE(pump_until(q, [&] { return !q.sending(); }));
  EXPECT_EQ(q.size(), 3u) << "a failed batch stays queued";
  EXPECT_EQ(server.hits("/events"), 1);
  // The interval is 0, so if nothing starts here, it is the failure that holds the queue back.
  q.pump(*http);
  EXPECT_FALSE(q.sending()) << "after a failure the next try waits";

  answer = 200;
  // send_now does not wait out the pause after the failure.
  q.send_now();
  ASSERT_TRUE(pump_until(q, [&] { return q.batches_acknowledged() == 1; }));
  EXPECT_EQ(q.size(), 1u);
  q.send_now();
  ASSERT_TRUE(pump_until(q, [&] { return q.batches_acknowledged() == 2; }));
  EXPECT_EQ(q.size(), 0u);
  std::lock_guard<std::mutex> lock(m);
  // The first request is the one answered with 500, the second repeats it with events 1 and 2, and
  // the third carries event 3.
  ASSERT_EQ(batches.size(), 3u);
  ASSERT_TRUE(batches[1].contains("events"));
  EXPECT_EQ(batches[1]["events"].size(), 2u);
  EXPECT_EQ(batches[1]["events"][0]["data"]["n"], 1);
  EXPECT_EQ(batches[2]["events"][0]["data"]["n"], 3);
}

TEST_F(QueueTest, EventsQueuedWhileABatchIsOnItsWayStay) {
  test::LocalHttpServer server;
  server.server().Post("/events", [&](const httplib::Request&, httplib::Response& res) {
    // The slow answer keeps the first batch under way while the second event is queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    res.set_content("{}", "application/json");
  });
  QueueService q(db(), sending_to(server.url("/events")));
  q.custom_event("first", {});
  q.pump(*http);
  ASSERT_TRUE(q.sending());
  q.custom_event("second", {});
  ASSERT_TRUE(pump_until(q, [&] { return q.batches_acknowledged() == 1; }));
  auto left = q.queued();
  // An acknowledgement may remove only the events that were in the batch; clearing the whole queue
  // would lose "second".
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "second");
}

TEST_F(QueueTest, RefusedEndpointNeverSends) {
  QueueService q(db(), sending_to("http://analytics.example.org/events"));
  q.custom_event("e", {});
  q.pump(*http);
  // No interval applies, so it is the refusal that stops the sending. The event stays queued all
  // the same.
  EXPECT_FALSE(q.sending());
  EXPECT_EQ(q.size(), 1u);
  EXPECT_TRUE(logs.contains("endpoint is refused"));
}

TEST_F(QueueTest, DamagedFileIsSetAsideAndANewQueueStarts) {
  {
    std::ofstream f(db(), std::ios::binary);
    f << "this is not a database, just some bytes that happen to be here";
  }
  QueueService q(db(), {});
  EXPECT_TRUE(q.persistent());
  EXPECT_EQ(q.size(), 0u);
  bool kept = false;
  // A result of 0 means that the name starts with this text; what follows the dash is left open.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    kept = kept || e.path().filename().string().find("analytics.db.unreadable-") == 0;
  EXPECT_TRUE(kept) << "the damaged file is renamed, not deleted";
  EXPECT_TRUE(logs.contains("was unusable"));
  q.custom_event("after", {});
  EXPECT_EQ(q.size(), 1u);
}

TEST_F(QueueTest, DumpPrintsOneJsonObjectPerQueuedEvent) {
  std::ostringstream empty;
  // A missing queue is no error: the dump returns 0 and prints nothing. A damaged one, at the end
  // of this test, returns 1.
  EXPECT_EQ(analytics_dump(dir, empty), 0);
  EXPECT_TRUE(empty.str().empty()) << "no queue yet";
  {
    QueueService q(db(), {});
    q.custom_event("rdfire_Level_Fail_4", {{"level_fail_count=", 2}});
    q.store_opened(StoreType::soft);
  }
  std::ostringstream out;
  EXPECT_EQ(analytics_dump(dir, out), 0);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<nlohmann::json> rows;
  while (std::getline(lines, line)) rows.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "rdfire_Level_Fail_4");
  EXPECT_EQ(rows[0]["kind"], "custom");
  EXPECT_EQ(rows[0]["data"]["level_fail_count="], 2);
  EXPECT_EQ(rows[1]["kind"], "store_opened");

  std::filesystem::remove(db());
  {
    std::ofstream f(db());
    f << "garbage";
  }
  std::ostringstream bad;
  EXPECT_EQ(analytics_dump(dir, bad), 1);
}

}  // namespace
}  // namespace rf::analytics
