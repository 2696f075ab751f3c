-- The Lua 5.4 counterpart of arith_loop.vbs (for comparing timings only).
local t = os.clock()
s = 0
for i = 1, 3000000 do s = s + i % 7 end
print("sum", s)
print(math.floor((os.clock() - t) * 1000))
