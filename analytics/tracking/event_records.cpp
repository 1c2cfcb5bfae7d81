/*
 * Registers the fields of the analytics records so that the tracker can read them by reflection.
 * The registrations run during static initialization, and ANALYTICS_RECORD also stores the name
 * lookup of any enumeration among the listed fields. The lists decide what is sent: the tracker
 * takes the first listed field as the event or property name and reads fields in this order, so a
 * member missing from its list does not reach the service.
 */
#include "analytics/tracking/event_records.h"
#include "engine/core/type_registry.h"

namespace analytics {

// The line number is part of the variable name the macro creates, so two of these cannot share a
// line.
ANALYTICS_RECORD(Feature_LEVEL_START, eventName, level, play_type, play_index, lose_index,
                 total_duration_start, mode);
// Shares the event name level_end with Feature_LEVEL_END, but sends five numbered action_seq
// parameters where that one sends a single action_seq.
ANALYTICS_RECORD(FeatureLevelEnd, eventName, level, mode, play_index, lose_index, total_duration_start,
                 total_duration_end, play_duration, remain_duration, total_items, cleared_items, action_seq_1,
                 action_seq_2, action_seq_3, action_seq_4, action_seq_5, result, lose_by);
ANALYTICS_RECORD(Feature_AD_REQUEST, eventName, ad_format, ad_platform, ad_network, placement, is_load,
                 load_time);
ANALYTICS_RECORD(Feature_AD_COMPLETE, eventName, ad_format, ad_platform, ad_network, end_type, ad_duration,
                 placement);
ANALYTICS_RECORD(FeatureAdsImpression, eventName, ad_format, ad_platform, ad_network, placement, is_show,
                 value);
ANALYTICS_RECORD(Feature_AD_IMPRESSION, eventName, ad_format, ad_platform, ad_network, placement, is_show,
                 value);
ANALYTICS_RECORD(Feature_LEVEL_END, eventName, level, mode, play_index, lose_index, total_duration_start,
                 total_duration_end, play_duration, remain_duration, total_items, cleared_items, action_seq,
                 result, lose_by);
ANALYTICS_RECORD(Feature_AD_REVENUE_SDK, eventName, level, level_mode, ad_format, value, currency);
ANALYTICS_RECORD(Feature_AD_STATUS, eventName, action_name, status_Ad_position, status_result,
                 status_internet);
ANALYTICS_RECORD(Feature_LEVEL_STATUS, eventName, action_name, use_help, level, duration);
ANALYTICS_RECORD(Feature_APP_REMOVE, eventName);
ANALYTICS_RECORD(Feature_UNLOCK_ITEMS, eventName, item_type, item_name, unlock_type, from);
ANALYTICS_RECORD(Feature_RATE, eventName, star, level);
ANALYTICS_RECORD(Feature_BUNDLE, eventName, level);
ANALYTICS_RECORD(Feature_LEVEL_COMPLETE, eventName, level, timeplayed);
ANALYTICS_RECORD(Feature_ADS_REWARD_SHOW, eventName, placement);
ANALYTICS_RECORD(Feature_ADS_REWARD_CLICK, eventName, placement);
ANALYTICS_RECORD(Feature_ADS_REWARD_FAIL, eventName, placement, errormsg);
ANALYTICS_RECORD(Feature_ADS_REWARD_COMPLETE, eventName, placement);
ANALYTICS_RECORD(Feature_AD_INTER_SHOW, eventName);
ANALYTICS_RECORD(Feature_AD_INTER_CLICK, eventName);
ANALYTICS_RECORD(Feature_AD_INTER_FAIL, eventName, errormsg);
ANALYTICS_RECORD(Feature_AD_INTER_LOAD, eventName);
ANALYTICS_RECORD(Feature_BUY_ERASER_GOLD, eventName, id);
ANALYTICS_RECORD(Feature_RECEIVE_GIFT, eventName, gift_id);
ANALYTICS_RECORD(Feature_CLICK_SHOP, eventName);
ANALYTICS_RECORD(Feature_CLICK_SHOP_ITEM, eventName, item_id);
// SetUserProperties reads by position: user_properties first for the name, value second. Swapped,
// the value would be taken as the property name.
ANALYTICS_RECORD(USER_PROPERTIES, user_properties, value);
ANALYTICS_RECORD(ML_EVENT, event_name);
// A plain registration is enough here: the one field is a string, so there are no enumeration
// names to store.
ENGINE_REGISTER(ShopItemClicked).Fields(ENGINE_FIELDS(ID));

}  // namespace analytics
