#pragma once

#include <functional>

// Whoever waits on a long statement (a lookup filling its list) may watch it:
// while a watch stands, the backends ask it now and then as the statement runs
// and its rows are read, and a false answer cancels the statement, which then
// fails with run-time error 3712 (operation cancelled). One watch at a time;
// a nested one takes over until it ends.
namespace db {

class VigiaSentencia
{
public:
    explicit VigiaSentencia(std::function<bool()> seguir);
    ~VigiaSentencia();

    VigiaSentencia(const VigiaSentencia &) = delete;
    VigiaSentencia &operator=(const VigiaSentencia &) = delete;

private:
    std::function<bool()> m_anterior;
};

// What the backends ask: true when nobody watches or the watch says go on.
bool SeguirSentencia();

}
