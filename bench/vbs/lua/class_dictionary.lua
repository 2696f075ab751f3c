-- The Lua 5.4 counterpart of class_dictionary.vbs (for comparing timings only).
local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({total = 0}, Counter) end
function Counter:Add(v) self.total = self.total + v end
local t = os.clock()
c = Counter.new()
d = {}
local count = 0
for i = 1, 1000000 do
    c:Add(i)
    local k = i % 1000
    if d[k] == nil then count = count + 1 end
    d[k] = i
end
print("total", c.total, count)
print(math.floor((os.clock() - t) * 1000))
