#pragma once

// The five kinds of anniversary entries, in their stored order (0..4).
enum TAnniversaryKind : int { akBirthday = 0, akAnniversary = 1, akEvent = 2, akReminder = 3, akNameDay = 4 };

constexpr int kKindCount = 5;
constexpr bool isValidKind(int kind) { return kind >= akBirthday && kind <= akNameDay; }
