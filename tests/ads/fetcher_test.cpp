// The cross-promotion fetcher and its companions against a server on
// 127.0.0.1: which links and pictures land in which slots, the country
// lookup, the more-games fetchers, the link registry, and what hostile
// content does (nothing but a logged line).
#include "ads_fixture.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "ads/GeoData.h"
#include "ads/Top_new_games.h"
#include "ads/promo_builders.h"
#include "ads/promo_text.h"
#include "ads/remote_more_games.h"
#include "ads/remote_more_games_global.h"
#include "persistence/prefs_keys.h"

namespace rf::test {
namespace {

// The fixture adds one helper to AdsTest. Most tests prepare the server's answers and the random
// draw, start the fetcher, run frames until the downloads have settled, and then read its slots.
// Several counters, such as inst_counter and native_counter, are static and so belong to the
// class, not to one fetcher object.
class FetcherTest : public AdsTest {
 protected:
  // The fetcher begins its work while it is being added: inst_random_no can be read straight after
  // this call, with no frame run. Answers, stored keys and a forced draw must therefore be in
  // place before it. The engine keeps the object, so the pointer is dead after destroy_all().
  Get_Data_From_Server* start_fetcher() {
    GameObject* o = h.engine.create("AdsObject");
    auto* f = o->add<Get_Data_From_Server>();
    return f;
  }
};

TEST_F(FetcherTest, BuildsItsAddressesFromFamilyScreenAndAccount) {
  GameObject* o = h.engine.create("x");
  // On an inactive object the component does not start by itself, so the account, the screen type
  // and the hosts can be set before the addresses are built by hand.
  o->set_active(false);
  auto* f = o->add<Get_Data_From_Server>();
  f->account_is = 12;  // a global-family account
  f->screen_type_is = promo::screen_type::potrait;
  // The settings are copied, changed and stored back whole, so only the two hosts differ from what
  // the fixture set up.
  promo::Settings s = promo::settings(h.engine);
  s.local_host = "https://local.example.org";
  s.global_host = "https://global.example.org";
  promo::set_settings(h.engine, s);
  // The two groups of addresses have different sources. Account 12 is of the global family, yet
  // the interstitial addresses use the local host and the screen type; the native address uses the
  // global host and the account's code.
  f->reassign_string();
  EXPECT_EQ(f->inst_images_account_string, "https://local.example.org/potrait/inst/");
  EXPECT_EQ(f->inst_links_account_string, "https://local.example.org/potrait/inst/inst_links.html");
  EXPECT_EQ(f->account_name_is, "skid");
  EXPECT_EQ(f->native_links_account_string, "https://global.example.org/skid/native/native_links_skid.html");
  f->account_is = 36;  // outside the table: the native strings stay as they were
  // Both strings still hold the values for account 12. Clearing them first is what lets the checks
  // below show that reassign_string() wrote nothing for account 36.
  f->account_name_is.clear();
  f->native_images_account_string.clear();
  f->reassign_string();
  EXPECT_TRUE(f->native_images_account_string.empty());
  EXPECT_TRUE(f->account_name_is.empty());
}

TEST_F(FetcherTest, AccountTablesHold36ValidCodesAndTwoMoreGamesLists) {
  const auto& t = promo::account_tables(h.engine);
  // The codes are indexed from 0, so 35 is the last account and 36, used in the test above, is the
  // first number outside the table.
  ASSERT_EQ(t.accounts.size(), 36u);
  EXPECT_EQ(t.more_games.size(), 15u);
  EXPECT_EQ(t.more_games_global.size(), 24u);
  for (const auto& list : {t.accounts, t.more_games, t.more_games_global})
    for (const auto& code : list) EXPECT_TRUE(promo::valid_account_code(code)) << code;
  // Accounts 10 and 11 are the two sides of the border between the families.
  EXPECT_EQ(promo::family_of_account(10), promo::account_type::local_account);
  EXPECT_EQ(promo::family_of_account(11), promo::account_type::global_account);
  // Each string breaks the code format in its own way: one letter, eight letters, a capital, a
  // hyphen, a space, nothing at all.
  for (const char* bad : {"a", "abcdefgh", "Abc", "ab-c", "ab c", ""}) EXPECT_FALSE(promo::valid_account_code(bad)) << bad;
}

// inst_random_no 7: slots 1..4 get entries 6, 7, 0, 1 (pictures 7, 8, 1, 2);
// picture 7 is fetched at the start, then 8, 1, 2 at later even level starts.
TEST_F(FetcherTest, InterstitialNumberSevenWrapsLinksAndPictures) {
  serve_sample_content();
  next_random_is(1, 8, 7);
  Get_Data_From_Server* f = start_fetcher();
  ASSERT_EQ(Get_Data_From_Server::inst_random_no, 7);
  ASSERT_TRUE(downloads_settle());
  const auto entries = promo::split_entries(
      "market://details?id=com.roadfire.thundertrucks,market://details?id=com.roadfire.pixelkart,"
      "market://details?id=com.roadfire.oceanoutrun,market://details?id=com.roadfire.blitzbikes,"
      "market://details?id=com.roadfire.glaciergp,market://details?id=com.roadfire.desertstorm,"
      "market://details?id=com.roadfire.neonnight,market://details?id=com.roadfire.game",
      ",");
  // With a draw of 7 and 8 entries, slot k takes entry (7 - 1 + k - 1) % 8. Slot 1 gives 6, slot 2
  // gives 7, and slot 3 gives 8 % 8 = 0, where the list begins again.
  EXPECT_EQ(f->inst_links[1], entries[6]);
  EXPECT_EQ(f->inst_links[2], entries[7]);
  EXPECT_EQ(f->inst_links[3], entries[0]);
  EXPECT_EQ(f->inst_links[4], entries[1]);
  // The value matches the number of link slots filled: 4 here, 2 for the file with two entries and
  // 0 for the file of commas further down.
  EXPECT_EQ(f->dummy_inst_var, 4);
  // Slots are numbered from 1, so element 0 stays empty in the link and picture lists.
  EXPECT_TRUE(f->inst_links[0].empty());
  EXPECT_EQ(server.hits("/inst/7.jpg"), 1);
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 1);
  ASSERT_NE(f->Inst_images[1], nullptr);
  // The width is known only once the bytes have been decoded, so this shows a usable picture and
  // not just an answer from the server.
  EXPECT_EQ(f->Inst_images[1]->width, 1280);

  // One call asks for one more picture, and its number wraps after 8 just as the links do. Waiting
  // between calls lets inst_counter move on before the next picture is chosen.
  for (const char* next : {"/inst/8.jpg", "/inst/1.jpg", "/inst/2.jpg"}) {
    f->check_more_inst_images();
    ASSERT_TRUE(downloads_settle());
    EXPECT_EQ(server.hits(next), 1) << next;
  }
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 4);
  for (int slot = 1; slot <= 4; ++slot) EXPECT_NE(f->Inst_images[static_cast<std::size_t>(slot)], nullptr) << slot;
  // The count is taken after the fourth picture, and the frames that follow give an unwanted fifth
  // request time to show up in it.
  const int before = server.total_hits();
  f->check_more_inst_images();
  h.frames(5);
  EXPECT_EQ(server.total_hits(), before) << "four pictures received: nothing more is fetched";
}

TEST_F(FetcherTest, NativeIconsLinksAndNamesFillSlotsOneToFive) {
  serve_sample_content();
  Get_Data_From_Server* f = start_fetcher();
  ASSERT_TRUE(downloads_settle());
  EXPECT_EQ(f->account_name_is, "rdfire");
  EXPECT_EQ(Get_Data_From_Server::native_counter, 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(server.hits("/rdfire/native/" + std::to_string(i) + ".jpg"), 1) << i;
    EXPECT_NE(f->native_images[static_cast<std::size_t>(i)], nullptr) << i;
  }
  EXPECT_EQ(f->native_links[1], "market://details?id=com.roadfire.turbotractors");
  EXPECT_EQ(f->native_names[1], "Turbo Tractors");
  // The fifth entry is this game itself. The fetcher stores its name and icon like the others;
  // leaving it out is the work of the presenters, which compare the link with the game's own
  // identifier.
  EXPECT_EQ(f->native_names[5], "Roadfire");
  EXPECT_EQ(f->native_images[0], nullptr);
  // No GeoData is added here by the test: starting the fetcher sets off the country lookup as
  // well.
  EXPECT_EQ(keys::get(store(), keys::which_country), "Netherlands");
}

TEST_F(FetcherTest, ShortLinksFilesFillOnlyTheSlotsTheyHaveEntriesFor) {
  // The interstitial file has two entries split by a comma, the second ending in a line break. The
  // native file has two links with an empty line between them, and no names.
  serve({{"/inst/inst_links.html", "https://a.example/?id=a,https://b.example/?id=b\n"},
         {"/rdfire/native/native_links_rdfire.html", "https://c.example/?id=c\n\nhttps://d.example/?id=d\n"}});
  // A draw of 1 puts entry 0 in slot 1, so the slots follow the order of the file and no wrapping
  // blurs the result.
  next_random_is(1, 8, 1);
  Get_Data_From_Server* f = start_fetcher();
  ASSERT_TRUE(downloads_settle());
  EXPECT_EQ(f->inst_links[1], "https://a.example/?id=a");
  EXPECT_EQ(f->inst_links[2], "https://b.example/?id=b");
  EXPECT_TRUE(f->inst_links[3].empty());
  EXPECT_EQ(f->dummy_inst_var, 2);
  EXPECT_EQ(f->native_links[2], "https://d.example/?id=d") << "empty pieces between line breaks are dropped";
  EXPECT_TRUE(f->native_links[3].empty());
  EXPECT_TRUE(f->native_names[1].empty());
  // The same file feeds both lists, with different results. For inst_links the second entry loses
  // its closing line break and is kept; for the top-new-games list it still has the break and is
  // refused.
  EXPECT_EQ(f->top_new_games_links[1], "https://a.example/?id=a");
  EXPECT_TRUE(f->top_new_games_links[2].empty()) << "an entry with a line break in it is no link";
}

// The top-new-games list splits at commas only, so a file written with line
// breaks gives entries with line breaks inside: like every link from the
// server, each is checked when stored, not only when opened, and a refused
// one leaves its slot empty (the button then opens the publisher's page).
TEST_F(FetcherTest, TopNewGamesLinksAreCheckedWhenStored) {
  // Splitting at commas gives four entries: two addresses joined by a line break, a script, a
  // plain http address and a good https one. Refused entries still use up their slot, so the good
  // one lands in slot 4 and does not move up to 1.
  serve({{"/inst/inst_links.html", "https://a.example/?id=a\nhttps://b.example/?id=b,javascript:alert(1),"
                                   "http://promo.example.org/?id=c,https://d.example/?id=d"}});
  Get_Data_From_Server* f = start_fetcher();
  ASSERT_TRUE(downloads_settle());
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(f->top_new_games_links[static_cast<std::size_t>(k)].empty()) << k;
  EXPECT_EQ(f->top_new_games_links[4], "https://d.example/?id=d");
  EXPECT_TRUE(logs.contains("top new games links: link refused"));
  // Slot 4 still holds a good link that the button could pick. Emptying the slots while keeping
  // the list's size leaves the publisher's page as the one possible result.
  f->top_new_games_links.assign(f->top_new_games_links.size(), {});
  links::more_games_link1 = "https://store.example.org/developer";
  GameObject* button = h.engine.create("top");
  auto* top = button->add<Top_new_games>();
  // The button looks for the fetcher when it starts, so it needs a frame before it is pressed.
  h.frames(1);
  top->open_top_new_game();
  ASSERT_EQ(h.engine.app().opened_urls.size(), 1u);
  EXPECT_EQ(h.engine.app().opened_urls[0], "https://store.example.org/developer");
}

// The five icons are asked for together: one after the other, five slow
// answers would each wait out the whole time limit before the next began.
TEST_F(FetcherTest, TheFiveIconsAreFetchedTogether) {
  // These locals are shared with the server's handler threads, which reach them by reference; each
  // access to the counters is made under m.
  std::mutex m;
  std::condition_variable all_in;
  int arrived = 0, most = 0, running = 0;
  std::ifstream file(promo_folder() + "/rdfire/native/1.jpg", std::ios::binary);
  const std::string picture((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(picture.empty());
  // Each icon is answered once all five have been asked for (or after 2 s):
  // asked one after the other, they cannot all be in at once.
  server.server().Get(R"(/rdfire/native/(\d)\.jpg)", [&](const httplib::Request&, httplib::Response& res) {
    // wait_for() releases the lock while it waits, which lets the other handlers come in and raise
    // running. With five together, most reaches 5 and the fifth arrival wakes the rest. One after
    // the other, each would leave before the next came, and most would stay at 1 after the first
    // four had waited two seconds each.
    std::unique_lock<std::mutex> lock(m);
    ++arrived;
    most = std::max(most, ++running);
    all_in.notify_all();
    all_in.wait_for(lock, std::chrono::seconds(2), [&] { return arrived >= 5; });
    --running;
    res.set_content(picture, "image/jpeg");
  });
  Get_Data_From_Server* f = start_fetcher();
  ASSERT_TRUE(frames_until([&] { return Get_Data_From_Server::native_counter == 5; }, 8.0));
  // A handler thread wrote most, so it is read under the same lock.
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(most, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_NE(f->native_images[static_cast<std::size_t>(i)], nullptr) << i;
}

// What a server sends can hold terminal escapes and line breaks: in the log
// they are written out, so no line is forged and no terminal driven.
TEST_F(FetcherTest, ServerTextInLogLinesIsEscaped) {
  // The text holds real escape and bell bytes, and at its end a backslash followed by x41 as
  // ordinary characters. In the log the backslash itself becomes \x5c, so text that merely looks
  // like an escape cannot be taken for a byte that was escaped.
  serve({{"/rdfire/native/native_links_rdfire.html", "javascript:\x1b]0;owned\x07\x1b[2Jforged\\x41"}});
  start_fetcher();
  ASSERT_TRUE(downloads_settle());
  ASSERT_TRUE(logs.contains("native links: link refused"));
  // The check covers the whole log, not just the refusal. The bytes are compared as unsigned char
  // because, where char is signed, bytes from 0x80 up would be negative and count as control
  // characters.
  for (const auto& line : logs.lines)
    EXPECT_TRUE(std::none_of(line.text.begin(), line.text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        << line.text;
  EXPECT_TRUE(logs.contains("javascript:\\x1b]0;owned\\x07\\x1b[2Jforged\\x5cx41"));
}

TEST_F(FetcherTest, WithoutNetworkTheCountryBecomesThePakistanFailureValueAndSlotsStayEmpty) {
  // set_http() replaces the client, so the application has to be handed to the new one; the last
  // check reads the reachability from that same application.
  h.engine.set_http(net::make_null_client());
  h.engine.http().set_application(&h.engine.app());
  // A real country is stored first to show that a failed request overwrites it. A reply that
  // arrives but is not JSON leaves the stored name alone, as HostileContentChangesNothingElse
  // checks.
  keys::set(store(), keys::which_country, "Netherlands");
  Get_Data_From_Server* f = start_fetcher();
  h.frames(5);
  EXPECT_EQ(keys::get(store(), keys::which_country), "Pakistan");
  for (const auto& l : f->inst_links) EXPECT_TRUE(l.empty());
  for (const auto& p : f->native_images) EXPECT_EQ(p, nullptr);
  for (const auto& l : f->top_new_games_links) EXPECT_TRUE(l.empty());
  EXPECT_EQ(Get_Data_From_Server::inst_counter, 0);
  EXPECT_EQ(h.engine.app().internet, Reachability::not_reachable);
}

TEST_F(FetcherTest, GeoRepliesStoreTheNameOrNothing) {
  struct Case {
    const char* reply;
    const char* stored;  // what "which_country" holds afterwards (it starts as "Before")
  };
  // The name is taken from "country", not from "countryCode". An object without "country", such as
  // the one with only "cc" or the nested one, stores nothing, the same as text that is not JSON
  // and an empty reply.
  const Case cases[] = {
      {R"({"countryCode":"PK","country":"Pakistan","city":"Lahore"})", "Pakistan"},
      {R"({"countryCode": "NL", "country": "Netherlands"})", "Netherlands"},
      {R"({"cc":"DE"})", "Before"},
      {"<html><body>Service unavailable</body></html>", "Before"},
      {"United States", "Before"},
      {R"({"a":{"b":{"c":"d"}}})", "Before"},
      {"", "Before"},
  };
  // The handler reads this string by reference on a server thread. It is changed only between
  // cases, when the wait below has seen the last request finished.
  std::string reply;
  server.server().Get("/geo.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(reply, "application/json");
  });
  // The server's hit count runs on through the cases, so each case waits for a total one higher
  // than the last.
  int asked = 0;
  for (const Case& c : cases) {
    // The lookup object of the previous case goes first; otherwise it would still be there to
    // store a country of its own.
    h.engine.destroy_all();
    keys::set(store(), keys::which_country, "Before");
    reply = c.reply;
    GameObject* o = h.engine.create("geo");
    o->add<GeoData>();
    ++asked;
    // A hit means the request has reached the server; nothing in flight means the client is done
    // with the answer. Both are needed, and the two frames after that let the lookup store its
    // result.
    ASSERT_TRUE(frames_until([&] { return server.hits("/geo.json") == asked && h.engine.http().in_flight() == 0; }));
    h.frames(2);
    EXPECT_EQ(keys::get(store(), keys::which_country), c.stored) << c.reply;
  }
}

TEST_F(FetcherTest, SecondLookupRetriesAfterSceneLoadsOnlyWhileTheFailureValueIsStored) {
  h.engine.scenes().add("menu", [](Engine&) {});
  serve({{"/geo.json", R"({"countryCode":"NL","country":"Netherlands"})"}});
  keys::set(store(), keys::which_country, "Pakistan");
  GameObject* o = h.engine.create("geo");
  // The lookup reacts to scene loads, so its object has to outlive them.
  h.engine.keep_across_loads(o);
  o->add<GeoData>();
  ASSERT_TRUE(frames_until([&] { return server.hits("/geo.json") == 1 && h.engine.http().in_flight() == 0; }));
  h.frames(2);
  EXPECT_EQ(keys::get(store(), keys::which_country), "Netherlands");
  h.engine.scenes().load("menu");
  h.frames(3);
  EXPECT_EQ(server.hits("/geo.json"), 1) << "a real country is not looked up again";
  // Putting the failure value back by hand is enough to make the next load ask again: the decision
  // rests on the stored country, not on how the last request ended.
  keys::set(store(), keys::which_country, "Pakistan");
  h.engine.scenes().load("menu");
  ASSERT_TRUE(frames_until([&] { return server.hits("/geo.json") == 2; }));
}

// Hostile content from the promotion server: each piece is refused or
// ignored, logged, and every other slot is filled as usual.
TEST_F(FetcherTest, HostileContentChangesNothingElse) {
  // The two lengths lie on either side of the text cap. The longer file is refused as a whole; the
  // shorter one is read and turns out to hold no entries.
  std::string commas(100000, ',');
  std::string fewer_commas(60000, ',');
  // The handler sends whatever commas holds at the time, so the second part of the test changes
  // the answer by assigning to it.
  server.server().Get("/inst/inst_links.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(commas, "text/plain");
  });
  server.server().Get("/rdfire/native/native_links_rdfire.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("javascript:alert(document.cookie)\nfile:///etc/passwd\nhttps://ok.example/?id=ok\n"
                    "https://x.example/?id=x\nhttps://y.example/?id=y\nName\x01One\nTwo\n" +
                        std::string(300, 'N') + "\nFour\nFive",
                    "text/plain");
  });
  // Three kinds of bad picture: number 2 redirects to a file address, number 3 is text labelled as
  // a JPEG, and 1, 4 and 5 are empty. None may fill a slot.
  server.server().Get(R"(/rdfire/native/(\d)\.jpg)", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.matches[1] == "2") return res.set_redirect("file:///etc/passwd");
    if (req.matches[1] == "3") return res.set_content("not a picture", "image/jpeg");
    res.set_content("", "image/jpeg");
  });
  server.server().Get("/geo.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>not json</html>", "text/html");
  });
  keys::set(store(), keys::which_country, "Netherlands");
  Get_Data_From_Server* f = start_fetcher();
  ASSERT_TRUE(downloads_settle());
  for (const auto& l : f->inst_links) EXPECT_TRUE(l.empty()) << "100,000 commas are past the text cap";
  for (const auto& l : f->top_new_games_links) EXPECT_TRUE(l.empty());
  EXPECT_TRUE(f->native_links[1].empty()) << "a javascript: link is not kept";
  EXPECT_TRUE(f->native_links[2].empty()) << "a file: link is not kept";
  EXPECT_EQ(f->native_links[3], "https://ok.example/?id=ok");
  EXPECT_EQ(f->native_names[1], "NameOne") << "control characters are removed";
  EXPECT_LE(f->native_names[3].size(), 64u);
  for (const auto& p : f->native_images) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(keys::get(store(), keys::which_country), "Netherlands") << "a reply that is not JSON changes nothing";
  EXPECT_TRUE(logs.contains("javascript:alert"));
  EXPECT_TRUE(logs.contains("redirect to file:///etc/passwd refused"));
  EXPECT_TRUE(logs.contains("not a JSON object"));

  // Within the cap, a file of commas has no entries at all.
  h.engine.destroy_all();
  // The answer must change before the new fetcher starts. The first fetcher went with
  // destroy_all(), so from here on g is used and f must not be.
  commas = fewer_commas;
  Get_Data_From_Server* g = start_fetcher();
  ASSERT_TRUE(downloads_settle());
  for (const auto& l : g->inst_links) EXPECT_TRUE(l.empty());
  EXPECT_EQ(g->dummy_inst_var, 0);
}

TEST_F(FetcherTest, DisablingTheFetcherStopsItsDownloads) {
  // Any path is answered after 200 ms, so requests are still open one frame after the start; the
  // check that in_flight() is above zero makes sure there is something to stop.
  server.server().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content("late", "text/plain");
  });
  Get_Data_From_Server* f = start_fetcher();
  h.frames(1);
  EXPECT_GT(h.engine.http().in_flight(), 0u);
  f->set_enabled(false);
  h.frames(1);
  h.engine.http().poll();  // the runner's per-frame poll
  EXPECT_EQ(h.engine.http().in_flight(), 0u);
}

TEST_F(FetcherTest, MoreGamesFetchersWorkOnAndroidOnly) {
  serve_sample_content();
  links::more_games_link1 = "https://store.roadfire.invalid/developer";
  GameObject* o = h.engine.create("more");
  auto* r = o->add<remote_more_games>();
  h.frames(3);
  EXPECT_TRUE(r->serverUrl.ends_with("rfmore_1.html")) << "the default page until a fetch";
  EXPECT_EQ(server.total_hits(), 0) << "nothing is fetched on this platform";

  // destroy_all() ends the objects behind o and r, so both are assigned anew. The platform is set
  // before the new component exists, since it decides whether a fetch is made at all.
  h.engine.destroy_all();
  h.engine.app().platform = "Android";
  o = h.engine.create("more");
  r = o->add<remote_more_games>();
  h.frames(1);
  EXPECT_TRUE(r->account_string.ends_with("/rfmore/rfmore_"));
  EXPECT_FALSE(r->once_in_life);
  // The starting link has no "page=", so finding it means the downloaded text has replaced the
  // link. The check after this leaves the page number open.
  ASSERT_TRUE(frames_until([&] { return links::more_games_link1.find("page=") != std::string::npos; }));
  EXPECT_TRUE(links::more_games_link1.starts_with("https://store.roadfire.invalid/developer?id=Roadfire+Studio&page="));

  GameObject* g = h.engine.create("more_global");
  auto* rg = g->add<remote_more_games_global>();
  // The account is set between adding the component and its first frame, in time for the address
  // that is built from it.
  rg->account_name_is = 0;
  h.frames(1);
  EXPECT_TRUE(rg->serverUrl.find("/glmore/glmore_") != std::string::npos);
}

// The more-games page's whole text becomes the link the menus open: a page
// that names a script or a file is refused, and the registry keeps its link;
// the opener refuses such a link too, wherever it came from.
TEST_F(FetcherTest, MoreGamesPageWithAScriptOrFileLinkIsRefused) {
  std::string page;
  server.server().Get(R"(/rfmore/rfmore_\d\.html)", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(page, "text/html");
  });
  h.engine.app().platform = "Android";
  for (const char* hostile : {"javascript:alert(document.cookie)", "file:///etc/passwd", "intent://x#Intent;end"}) {
    SCOPED_TRACE(hostile);
    // Each round starts afresh: old fetcher gone, log emptied and link reset, so the refusal found
    // below and the unchanged link belong to this address.
    h.engine.destroy_all();
    h.frames(1);
    page = hostile;
    logs.lines.clear();
    links::more_games_link1 = "https://store.roadfire.invalid/developer";
    // The earlier rounds have already made requests, so the wait looks for a count above this one
    // and not for a fixed number.
    const int before = server.total_hits();
    h.engine.create("more")->add<remote_more_games>();
    ASSERT_TRUE(frames_until([&] { return server.total_hits() > before && h.engine.http().in_flight() == 0; }));
    h.frames(2);
    EXPECT_EQ(links::more_games_link1, "https://store.roadfire.invalid/developer");
    EXPECT_TRUE(logs.contains("more-games page: link refused"));
    h.engine.app().opened_urls.clear();
    // The opener is tried directly, without the fetcher: it returns false and leaves no entry in
    // opened_urls.
    EXPECT_FALSE(h.engine.app().open_url(hostile));
    EXPECT_TRUE(h.engine.app().opened_urls.empty());
    EXPECT_TRUE(logs.contains("refused to open link"));
  }
}

TEST_F(FetcherTest, FailedMoreGamesFetchRetriesAtEveryLaterSceneLoad) {
  h.engine.app().platform = "Android";
  h.engine.scenes().add("menu", [](Engine&) {});
  GameObject* o = h.engine.create("more");
  h.engine.keep_across_loads(o);
  auto* r = o->add<remote_more_games>();
  r->account_name_is = 0;
  // No page is served in this test. The failed fetch sets can_fetch_url, which allows the request
  // at the next scene load; the hit count is taken after that, so the first attempt is not
  // mistaken for the retry.
  ASSERT_TRUE(frames_until([&] { return r->can_fetch_url; })) << "404: the fetch failed";
  const int before = server.total_hits();
  h.engine.scenes().load("menu");
  ASSERT_TRUE(frames_until([&] { return server.total_hits() > before; }));
}

TEST_F(FetcherTest, LinkRegistryPicksThePlatformsLinks) {
  struct Case {
    links::game_for store;
    const char* platform;
    const char* rate;
    const char* more;
  };
  const Case cases[] = {
      {links::game_for::android, "Android", "market://details?id=me", "https://s.example/dev"},
      {links::game_for::amazon, "Android", "https://a.example/me", "https://a.example/dev"},
      {links::game_for::android, "IPhonePlayer", "itms-apps://apps.example/app/id11", "itms-apps://apps.example/app/id22"},
  };
  for (const Case& c : cases) {
    h.engine.destroy_all();
    h.engine.app().platform = c.platform;
    GameObject* o = h.engine.create("links");
    // The registry picks its links when it becomes active, so the fields are filled in while the
    // object is off. The links of all three stores are set in each case, so a wrong choice shows
    // up as another store's address.
    o->set_active(false);
    auto* l = o->add<links>();
    l->plate_form = c.store;
    l->android_app_link = "market://details?id=me";
    l->android_more_games = "https://s.example/dev";
    l->amazon_app_link = "https://a.example/me";
    l->amazon_more_games = "https://a.example/dev";
    l->ios_rate_app = "11";
    l->ios_more_app = "22";
    o->set_active(true);
    h.frames(1);
    EXPECT_EQ(links::rate_us_link, c.rate) << c.platform;
    EXPECT_EQ(links::more_games_link, c.more) << c.platform;
  }
}

}  // namespace
}  // namespace rf::test
