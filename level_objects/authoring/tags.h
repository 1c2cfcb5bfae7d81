/*
 * Gathers fixed texts for tags, actor kinds and states, statuses and stats in one struct. The
 * members are static compile-time constants, so they are used through the struct's name without
 * creating an object, and no code here runs or keeps state.
 */
#pragma once

namespace level_objects {

// Named tag and stat texts kept from the content tools; the game itself reads none of them.
struct Tags {
  // Engine tags.
  static constexpr const char* Untagged = "Untagged";
  // These are plain C strings. Comparing two of them with == compares addresses, so compare the
  // characters, for example through std::string_view.
  static constexpr const char* Respawn = "Respawn";
  static constexpr const char* Finish = "Finish";
  static constexpr const char* EditorOnly = "EditorOnly";
  static constexpr const char* MainCamera = "MainCamera";
  static constexpr const char* Player = "Player";
  static constexpr const char* Bullet = "Bullet";
  static constexpr const char* GameController = "GameController";
  // Actor kinds and states.
  static constexpr const char* Actor_All = "All";
  // The prefix belongs to the C++ name only: the text of Actor_Boss is "Boss". Search data for the
  // text, not for the member's name.
  static constexpr const char* Actor_Boss = "Boss";
  static constexpr const char* Actor_Elite = "Elite";
  // Has the same text as the Enemy tag at the end of the struct, so the two cannot be told apart
  // by value.
  static constexpr const char* Actor_Enemy = "Enemy";
  static constexpr const char* Actor_Goblin = "Goblin";
  static constexpr const char* Actor_MiniElite = "MiniElite";
  static constexpr const char* Actor_Monster = "Monster";
  static constexpr const char* Actor_NoExp = "NoExp";
  static constexpr const char* Actor_NoLoot = "NoLoot";
  static constexpr const char* Actor_Normal = "Normal";
  static constexpr const char* Actor_OnAir = "OnAir";
  static constexpr const char* Actor_OnGrounded = "OnGrounded";
  static constexpr const char* Actor_OnRecovering = "OnRecovering";
  static constexpr const char* Actor_OnStanding = "OnStanding";
  static constexpr const char* Actor_Skill = "Skill";
  static constexpr const char* Actor_NPC = "NPC";
  // Status names.
  static constexpr const char* Status_CrowdControl = "CrowdControl";
  // Here the first word is part of the text, "FighterRage", whereas the Status_ entries around it
  // drop their prefix.
  static constexpr const char* Fighter_Rage = "FighterRage";
  static constexpr const char* Status_Slow = "Slow";
  // Stat names.
  static constexpr const char* Stat_Armor = "Armor";
  static constexpr const char* Stat_AttackSpeed = "AttackSpeed";
  static constexpr const char* Stat_BleedingDuration = "BleedingDuration";
  static constexpr const char* Stat_BlockChance = "BlockChance";
  static constexpr const char* Stat_BlockDamage = "BlockDamage";
  static constexpr const char* Stat_BossDmgReduction = "BossDmgReduction";
  static constexpr const char* Stat_CdMod = "CdMod";
  static constexpr const char* Stat_CharacterExpMul = "CharacterExpMul";
  static constexpr const char* Stat_CritChance = "CritChance";
  static constexpr const char* Stat_CritDamageMul = "CritDamageMul";
  static constexpr const char* Stat_Damage = "Damage";
  // Texts use both "Dmg" and "Damage", as in Stat_CritDamageMul above, so a text cannot be worked
  // out from its neighbours' spelling.
  static constexpr const char* Stat_DmgAgainstBossMul = "DmgAgainstBossMul";
  static constexpr const char* Stat_DmgAgainstEliteMul = "DmgAgainstEliteMul";
  static constexpr const char* Stat_DmgReduction = "DmgReduction";
  static constexpr const char* Stat_Evasion = "Evasion";
  static constexpr const char* Stat_GemFindMul = "GemFindMul";
  static constexpr const char* Stat_GoldFindMul = "GoldFindMul";
  // Also the beginning of the three texts that follow, so match the whole text and not a prefix.
  static constexpr const char* Stat_Hp = "Hp";
  static constexpr const char* Stat_HpGainOnHit = "HpGainOnHit";
  static constexpr const char* Stat_HpGainOnKill = "HpGainOnKill";
  static constexpr const char* Stat_HpRegen = "HpRegen";
  static constexpr const char* Stat_HurtChance = "HurtChance";
  static constexpr const char* Stat_LifeSteal = "LifeSteal";
  static constexpr const char* Stat_MasteryExpMul = "MasteryExpMul";
  static constexpr const char* Stat_MeleeDmgReduction = "MeleeDmgReduction";
  static constexpr const char* Stat_MoveSpeed = "MoveSpeed";
  static constexpr const char* Stat_PiercingArmorChance = "PiercingArmorChance";
  static constexpr const char* Stat_RangeDmgReduction = "RangeDmgReduction";
  static constexpr const char* Stat_SkillDamage = "SkillDamage";
  // Further tags.
  static constexpr const char* Enemy = "Enemy";
  static constexpr const char* Fx = "Fx";
};

}  // namespace level_objects
