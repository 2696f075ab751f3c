-- The Lua 5.4 counterpart of sum_doubles.vbs (for comparing timings only; indices from 1).
local function SumDoubles(n)
    local a = {}
    for i = 1, n do a[i] = (i - 1) * 0.5 end
    local s = 0
    for k = 1, 10 do
        for i = 1, n do s = s + a[i] end
    end
    return s
end
local t = os.clock()
local r = SumDoubles(1000000)
print("sum", r)
print(math.floor((os.clock() - t) * 1000))
