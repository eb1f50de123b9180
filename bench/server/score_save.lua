-- wrk: score saves of random players among the million in the store, each answered with both
-- boards around the player.
local counter = 0
request = function()
  counter = counter + 1
  -- uids look like the game's: a nanosecond clock reading
  local uid = "1766" .. string.format("%015d", math.random(1, 1000000))
  local body = '{"uid":"' .. uid .. '","score":' .. math.random(0, 2000000) ..
    ',"nick":"","nickn":"","savedLevel":3,"level":"3-4","appver":"0.1.0","diamond":"120",' ..
    '"screen":"Main"}'
  return wrk.format("POST", "/api/basic/zv/save", {["Content-Type"] = "application/json"}, body)
end
