/*
 * Declares plain data records that are filled and handed to the tracker, which reads them through
 * their field registration. Text fields start empty and the tracker leaves an empty event
 * parameter out, while numbers and enumerations have a text even at their defaults, "0" or a
 * member name. Field and enumerator names are themselves what is sent, so renaming one changes the
 * data. Besides events there are a record for user properties, one for machine learning events and
 * a message for the event bus.
 */
#pragma once

// The analytics vocabulary of the game. Each record is one analytics event: its first field is the
// event name (the only member of its EVENT_NAME, so a record left at its defaults already names its
// event), the fields after it are the event's parameters, named and ordered as the event sends them.
// Do not reorder fields. Records nothing in the game fills yet stay part of the vocabulary.

#include <string>

#include "analytics/tracking/record_text.h"
#include "framework/events/async_message_bus.h"
#include "game/analytics/analytics_services.h"

namespace analytics {

using game::IAnalyticTracker;
using game::IEventData;
using game::IMachineLearningEventData;
using game::IUserPropertyData;

// All parameters are text, so the caller formats numbers itself. With level "12" and the rest
// empty, the event level_start carries just eventName and level.
struct Feature_LEVEL_START : IEventData {
  // Nesting gives each record its own EVENT_NAME type, so the same enumerator can occur in two
  // records; the member list is found by argument-dependent lookup through the friend function.
  ANALYTICS_NESTED_ENUM(EVENT_NAME, level_start)

  EVENT_NAME eventName = EVENT_NAME::level_start;
  std::string level;
  std::string play_type;
  std::string play_index;
  std::string lose_index;
  std::string total_duration_start;
  std::string mode;
};

// Typed variant of level_end: the integers are formatted by the tracker, and one left at 0 still
// goes out as "0". Feature_LEVEL_END uses the same event name with text fields, so both arrive
// under one name.
struct FeatureLevelEnd : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, level_end)

  EVENT_NAME eventName = EVENT_NAME::level_end;
  int level = 0;
  std::string mode;
  int play_index = 0;
  int lose_index = 0;
  int total_duration_start = 0;
  int total_duration_end = 0;
  int play_duration = 0;
  int remain_duration = 0;
  int total_items = 0;
  std::string cleared_items;
  // Five separate parameters; an empty one is skipped, so filling the first two sends action_seq_1
  // and action_seq_2 alone.
  std::string action_seq_1;
  std::string action_seq_2;
  std::string action_seq_3;
  std::string action_seq_4;
  std::string action_seq_5;
  std::string result;
  std::string lose_by;
};

struct Feature_AD_REQUEST : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_request)

  EVENT_NAME eventName = EVENT_NAME::ad_request;
  std::string ad_format;
  std::string ad_platform;
  std::string ad_network;
  std::string placement;
  std::string is_load;
  std::string load_time;
};

struct Feature_AD_COMPLETE : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_complete)

  EVENT_NAME eventName = EVENT_NAME::ad_complete;
  std::string ad_format;
  std::string ad_platform;
  std::string ad_network;
  std::string end_type;
  std::string ad_duration;
  std::string placement;
};

// Sends the same event name and parameter names as Feature_AD_IMPRESSION; the difference is that
// value is a number here.
struct FeatureAdsImpression : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_impression)

  EVENT_NAME eventName = EVENT_NAME::ad_impression;
  std::string ad_format;
  std::string ad_platform;
  std::string ad_network;
  std::string placement;
  std::string is_show;
  // Sent in the shortest form that reads back exactly, such as 0.0125 as "0.0125"; an unset value
  // is sent as "0".
  double value = 0.0;
};

struct Feature_AD_IMPRESSION : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_impression)

  EVENT_NAME eventName = EVENT_NAME::ad_impression;
  std::string ad_format;
  std::string ad_platform;
  std::string ad_network;
  std::string placement;
  std::string is_show;
  std::string value;
};

// Text counterpart of FeatureLevelEnd, with one action_seq; a count or duration not filled in is
// left out instead of being sent as "0".
struct Feature_LEVEL_END : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, level_end)

  EVENT_NAME eventName = EVENT_NAME::level_end;
  std::string level;
  std::string mode;
  std::string play_index;
  std::string lose_index;
  std::string total_duration_start;
  std::string total_duration_end;
  std::string play_duration;
  std::string remain_duration;
  std::string total_items;
  std::string cleared_items;
  std::string action_seq;
  std::string result;
  std::string lose_by;
};

struct Feature_AD_REVENUE_SDK : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_revenue_sdk)

  EVENT_NAME eventName = EVENT_NAME::ad_revenue_sdk;
  std::string level;
  std::string level_mode;
  std::string ad_format;
  std::string value;
  std::string currency;
};

// NONE is an ordinary member name, so a field left unset is sent as "NONE" and not omitted. The
// leading underscores are part of the sent text: a failed result goes out as "_fail".
struct Feature_AD_STATUS : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_status)
  ANALYTICS_NESTED_ENUM(ACTION_NAME, NONE, _ads_reward, _force_ads, _)
  ANALYTICS_NESTED_ENUM(STATUS_RESULT, NONE, _fail, _succeed)
  ANALYTICS_NESTED_ENUM(STATUS_INTERNET, NONE, _yes, _no)

  EVENT_NAME eventName = EVENT_NAME::ad_status;
  ACTION_NAME action_name = ACTION_NAME::NONE;
  std::string status_Ad_position;
  STATUS_RESULT status_result = STATUS_RESULT::NONE;
  STATUS_INTERNET status_internet = STATUS_INTERNET::NONE;
};

struct Feature_LEVEL_STATUS : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, level_status)
  ANALYTICS_NESTED_ENUM(ACTION_NAME, NONE, _start, _finish)
  ANALYTICS_NESTED_ENUM(USE_HELP, NONE, _yes, _no)

  EVENT_NAME eventName = EVENT_NAME::level_status;
  ACTION_NAME action_name = ACTION_NAME::NONE;
  USE_HELP use_help = USE_HELP::NONE;
  std::string level;
  std::string duration;
};

// Has no parameters beyond the event name, which the tracker also sends as eventName.
struct Feature_APP_REMOVE : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, app_remove)

  EVENT_NAME eventName = EVENT_NAME::app_remove;
};

// An untouched record still sends item_type and unlock_type as "NONE", while the empty item_name
// and from are dropped.
struct Feature_UNLOCK_ITEMS : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, unlock_items)
  ANALYTICS_NESTED_ENUM(ITEM_TYPE, NONE, _decorations, _skins, _pets)
  ANALYTICS_NESTED_ENUM(UNLOCK_TYPE, NONE, _normal, _watch_ads)

  EVENT_NAME eventName = EVENT_NAME::unlock_items;
  ITEM_TYPE item_type = ITEM_TYPE::NONE;
  std::string item_name;
  UNLOCK_TYPE unlock_type = UNLOCK_TYPE::NONE;
  std::string from;
};

struct Feature_RATE : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, rate)

  EVENT_NAME eventName = EVENT_NAME::rate;
  std::string star;
  std::string level;
};

struct Feature_BUNDLE : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, bundle)

  EVENT_NAME eventName = EVENT_NAME::bundle;
  std::string level;
};

struct Feature_LEVEL_COMPLETE : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, level_complete)

  EVENT_NAME eventName = EVENT_NAME::level_complete;
  std::string level;
  std::string timeplayed;
};

struct Feature_ADS_REWARD_SHOW : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ads_reward_show)

  EVENT_NAME eventName = EVENT_NAME::ads_reward_show;
  std::string placement;
};

struct Feature_ADS_REWARD_CLICK : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ads_reward_click)

  EVENT_NAME eventName = EVENT_NAME::ads_reward_click;
  std::string placement;
};

// An empty errormsg is left out, so such an event reports a failure without a reason.
struct Feature_ADS_REWARD_FAIL : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ads_reward_fail)

  EVENT_NAME eventName = EVENT_NAME::ads_reward_fail;
  std::string placement;
  std::string errormsg;
};

struct Feature_ADS_REWARD_COMPLETE : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ads_reward_complete)

  EVENT_NAME eventName = EVENT_NAME::ads_reward_complete;
  std::string placement;
};

struct Feature_AD_INTER_SHOW : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_inter_show)

  EVENT_NAME eventName = EVENT_NAME::ad_inter_show;
};

struct Feature_AD_INTER_CLICK : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_inter_click)

  EVENT_NAME eventName = EVENT_NAME::ad_inter_click;
};

struct Feature_AD_INTER_FAIL : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_inter_fail)

  EVENT_NAME eventName = EVENT_NAME::ad_inter_fail;
  std::string errormsg;
};

struct Feature_AD_INTER_LOAD : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, ad_inter_load)

  EVENT_NAME eventName = EVENT_NAME::ad_inter_load;
};

struct Feature_BUY_ERASER_GOLD : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, buy_eraser_gold)

  EVENT_NAME eventName = EVENT_NAME::buy_eraser_gold;
  std::string id;
};

struct Feature_RECEIVE_GIFT : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, receive_gift)

  EVENT_NAME eventName = EVENT_NAME::receive_gift;
  std::string gift_id;
};

struct Feature_CLICK_SHOP : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, click_shop)

  EVENT_NAME eventName = EVENT_NAME::click_shop;
};

struct Feature_CLICK_SHOP_ITEM : IEventData {
  ANALYTICS_NESTED_ENUM(EVENT_NAME, click_shop_item)

  EVENT_NAME eventName = EVENT_NAME::click_shop_item;
  std::string item_id;
};
// The user properties, by name; only current_level, current_mode, connection_type, win_streak and
// lose_streak are set by the game.
ANALYTICS_ENUM(USER_PROPERTIES_TYPE, unlock_level, hard_currency_current, time_play, current_level,
               current_mode, connection_type, win_streak, lose_streak)

// Sets the user property named by its member.
struct USER_PROPERTIES : IUserPropertyData {
  // The default is a real property: a record that does not set this field would write
  // unlock_level.
  USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
  // Unlike an event parameter, an empty value is not skipped; it is passed on as the property's
  // new value.
  std::string value;
};

// Names are looked up by position from 0, so level_complete_100 is 1; giving a member an explicit
// value would break the lookup.
ANALYTICS_ENUM(ML_EVENT_TYPE, level_complete_50, level_complete_100, ad_reward_3_times)

// Part of the vocabulary, but no tracker operation accepts it.
struct ML_EVENT : IMachineLearningEventData {
  ML_EVENT_TYPE event_name = ML_EVENT_TYPE::level_complete_50;
};

// A record of the event bus, not of the tracker; nothing publishes or hears it yet.
struct ShopItemClicked : framework::IMessage {
  std::string ID;

  // Declared because the constructor below would otherwise suppress the default one.
  ShopItemClicked() = default;
  explicit ShopItemClicked(std::string id) : ID(std::move(id)) {}
};

}  // namespace analytics
