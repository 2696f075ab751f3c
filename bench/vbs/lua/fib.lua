-- The Lua 5.4 counterpart of fib.vbs (for comparing timings only).
function Fib(n)
    if n < 2 then return n end
    return Fib(n - 1) + Fib(n - 2)
end
local t = os.clock()
local r = Fib(30)
print("fib", r)
print(math.floor((os.clock() - t) * 1000))
