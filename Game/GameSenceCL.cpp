#include "Game/GameSenceCL.h"

GameSenceCL::GameSenceCL() = default;

GameSenceCL::~GameSenceCL() = default;
