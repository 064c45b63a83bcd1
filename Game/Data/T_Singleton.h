#pragma once
// The base of the game state managers: one instance each, made once at
// program start and reached through one global pointer; not copyable.
// Deleting a manager through this base runs its own destructor.
class T_Singleton {
public:
  T_Singleton() = default;
  virtual ~T_Singleton() = default;
  T_Singleton(const T_Singleton&) = delete;
  T_Singleton& operator=(const T_Singleton&) = delete;
};
